// A small real HTTP/1.0 server on 127.0.0.1 serving a folder, for the
// updater's tests. Missing files get 404 with an HTML page. A path can be
// made to misbehave the way hostile or broken servers do.
#pragma once

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Runs on the event loop of the thread that made it: a request is answered only while that loop
// turns, so a test has to wait with the loop running and not block.
class HttpServer : public QObject {
  public:
    enum class Fault {
        stall,     // headers, then silence
        endless,   // a body that never ends
        redirect,  // 302 to the location given
        trickle    // one byte every 50 ms, never silent, never done
    };

    // Port 0 lets the system pick a free one, which base() reads back. One newConnection signal
    // can stand for several sockets, hence the loop until none is pending.
    explicit HttpServer(QString root) : root_(std::move(root)) {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString base() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
    }
    const QStringList& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    void misbehave(const QString& path, Fault fault, const QByteArray& location = {}) {
        faults_.insert(path, {fault, location});
    }
    // Counts bytes handed to the socket, which can exceed what the client has read.
    qint64 endlessBytesSent() const { return endlessSent_; }

  private:
    // A request can arrive in pieces, so bytes gather per socket until the blank line that ends
    // the headers. From "GET /feed/a.zip HTTP/1.1" the split on spaces takes the second word as
    // the path. The words are copied out before the buffer is removed, since got refers into that
    // entry.
    void serve(QTcpSocket* socket) {
        buffers_[socket] += socket->readAll();
        QByteArray& got = buffers_[socket];
        if (!got.contains("\r\n\r\n")) return;
        QList<QByteArray> first = got.left(got.indexOf("\r\n")).split(' ');
        buffers_.remove(socket);
        QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
        requests_ << path;
        if (faults_.contains(path)) return serveFault(socket, faults_.value(path));
        QFile file(root_ + path);
        // A path with .. is answered as missing before the file is opened.
        if (path.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
            QByteArray page = "<html><body><h1>404 Not Found</h1></body></html>";
            socket->write("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(page.size()) + "\r\n\r\n" + page);
        } else {
            socket->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(file.size()) +
                          "\r\n\r\n");
            while (!file.atEnd()) socket->write(file.read(1 << 16));
        }
        // Closes once the queued bytes are written, so the body is not cut short.
        socket->disconnectFromHost();
    }

    void serveFault(QTcpSocket* socket, const std::pair<Fault, QByteArray>& fault) {
        switch (fault.first) {
            case Fault::stall:
                socket->write("HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n");
                break;  // and never another byte
            case Fault::endless: {
                socket->write("HTTP/1.0 200 OK\r\n\r\n");
                // Refilled as the client reads, for as long as it reads.
                auto more = [this, socket] {
                    // About 1 MiB at most waits in the socket. Each bytesWritten signal can add
                    // another 64 KiB block, so a client that stops reading stops the flow.
                    if (socket->bytesToWrite() > (1 << 20)) return;
                    static const QByteArray block(1 << 16, ' ');
                    socket->write(block);
                    endlessSent_ += block.size();
                };
                connect(socket, &QTcpSocket::bytesWritten, socket, more);
                more();
                break;
            }
            case Fault::trickle: {
                socket->write("HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n");
                // The timer belongs to the socket and ends with it after the client disconnects.
                auto* drip = new QTimer(socket);
                connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                drip->start(50);
                break;
            }
            case Fault::redirect:
                socket->write("HTTP/1.0 302 Found\r\nLocation: " + fault.second +
                              "\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
                break;
        }
    }

    QString root_;
    QTcpServer server_;
    QStringList requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    // Keyed by the path as requested, leading slash included; a second fault for a path replaces
    // the first.
    QHash<QString, std::pair<Fault, QByteArray>> faults_;
    qint64 endlessSent_ = 0;
};
