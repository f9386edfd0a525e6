/*
 * Builds a dialog around one text field, hands each edit of that field to the caller's callback
 * and returns the dialog already open. Nothing here keeps or saves the name: the caller collects
 * it from the callback and learns of Save or Cancel through the returned dialog's signals.
 */
#include "ShotNaming.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QDialog* openShotNaming(QWidget* parent, bool keypad, std::function<void(const QString&)> edited) {
    auto* dialog = new QDialog(parent);
    // Accepting and rejecting count as closing too, so the returned pointer goes stale after
    // either; a caller that keeps it needs a guarded pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("naming"));
    dialog->setWindowTitle(QCoreApplication::translate("ShotNaming", "Save Current Shot"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(QCoreApplication::translate("ShotNaming", "Save Current Shot"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QString text =
        keypad ? QCoreApplication::translate(
                     "ShotNaming",
                     "Saves the lens and focus positions. The preset also appears in "
                     "the shortcut keypad\u2019s Shot Preset key.")
               : QCoreApplication::translate("ShotNaming", "Saves the lens and focus positions.");
    auto* message = new QLabel(text);
    message->setWordWrap(true);
    auto* field = new QLineEdit;
    field->setPlaceholderText(QCoreApplication::translate("ShotNaming", "Name"));
    field->setAccessibleName(
        QCoreApplication::translate("ShotNaming", "Preset Name"));  // a placeholder is not a name
    // With the dialog as context, the callback goes when the dialog does. The empty field sends
    // nothing at first, so the name counts as empty until the first call.
    QObject::connect(field, &QLineEdit::textChanged, dialog, std::move(edited));
    auto* buttons = new QDialogButtonBox;
    QPushButton* save = buttons->addButton(QCoreApplication::translate("ShotNaming", "Save"),
                                           QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("ShotNaming", "Cancel"),
                       QDialogButtonBox::RejectRole);
    save->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addWidget(buttons);
    // Returns at once, so the caller can still connect to the dialog's signals before the user
    // answers.
    dialog->open();
    return dialog;
}
