// A small real HTTP/1.0 server on 127.0.0.1 serving a folder, for the
// updater's tests. Missing files get 404 with an HTML page.
#pragma once

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

class HttpServer : public QObject {
  public:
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

  private:
    void serve(QTcpSocket* socket) {
        buffers_[socket] += socket->readAll();
        QByteArray& got = buffers_[socket];
        if (!got.contains("\r\n\r\n")) return;
        QList<QByteArray> first = got.left(got.indexOf("\r\n")).split(' ');
        buffers_.remove(socket);
        QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
        requests_ << path;
        QFile file(root_ + path);
        if (path.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
            QByteArray page = "<html><body><h1>404 Not Found</h1></body></html>";
            socket->write("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(page.size()) + "\r\n\r\n" + page);
        } else {
            socket->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(file.size()) +
                          "\r\n\r\n");
            while (!file.atEnd()) socket->write(file.read(1 << 16));
        }
        socket->disconnectFromHost();
    }
    QString root_;
    QTcpServer server_;
    QStringList requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};
