/*
 * Builds the shared login layout into a given dialog and hands back pointers to the parts each
 * dialog wires up. buildLoginForm puts a panel under the dialog, then stacks a title bar, a body
 * holding two caption-and-field groups, and a centred confirm row. fieldGroup makes each group but
 * returns only its line edit, so callers reach the group through the edit's parent. Every object
 * name is the prefix joined to a fixed suffix, which is what the dialogs' style sheets select on.
 */
#include "loginform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString named(const QString &prefix, const char *suffix)
{
    // Prefix "NvrDeviceLogin" and suffix "ok_btn" give "NvrDeviceLogin_ok_btn".
    return prefix + QLatin1Char('_') + QLatin1String(suffix);
}

QLineEdit *fieldGroup(QWidget *parent, const QString &prefix, const char *group, const char *caption,
                      const char *field, const QString &captionText, const QString &hint)
{
    auto *box = new QWidget(parent);
    box->setObjectName(named(prefix, group));
    auto *layout = new QVBoxLayout(box);
    // Only the side margins change to 100; top and bottom keep the style's defaults, read back
    // from the same layout.
    layout->setContentsMargins(100, layout->contentsMargins().top(), 100, layout->contentsMargins().bottom());
    auto *label = new QLabel(captionText, box);
    label->setObjectName(named(prefix, caption));
    label->setFixedHeight(40);
    auto *edit = new QLineEdit(box);
    edit->setObjectName(named(prefix, field));
    edit->setFixedHeight(42);
    edit->setPlaceholderText(hint);
    // A left text margin of 20 moves typed text and the placeholder off the field's edge; the
    // other text margins are kept.
    QMargins margins = edit->textMargins();
    margins.setLeft(20);
    edit->setTextMargins(margins);
    layout->addWidget(label);
    layout->addWidget(edit);
    return edit;
}

} // namespace

LoginForm buildLoginForm(QWidget *dialog, const QString &prefix, const LoginFormTexts &texts)
{
    LoginForm form;
    dialog->setObjectName(prefix);
    dialog->setWindowTitle("Velkor");
    auto *outer = new QVBoxLayout(dialog);
    form.panel = new QWidget(dialog);
    form.panel->setObjectName(named(prefix, "top_widget"));
    outer->addWidget(form.panel);
    auto *column = new QVBoxLayout(form.panel);
    column->setContentsMargins(0, 0, 0, 30);

    auto *titleBar = new QWidget(form.panel);
    titleBar->setObjectName(named(prefix, "title_view"));
    titleBar->setFixedHeight(50);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(10, 0, 10, 0);
    form.title = new QLabel(texts.title, titleBar);
    form.title->setObjectName(named(prefix, "title_label"));
    form.title->setAlignment(Qt::AlignCenter);
    form.close = new QPushButton(titleBar);
    form.close->setObjectName(named(prefix, "close_btn"));
    form.close->setFixedSize(24, 24);
    titleLayout->addStretch();
    titleLayout->addWidget(form.title);
    titleLayout->addStretch();
    titleLayout->addWidget(form.close);
    column->addWidget(titleBar);

    auto *body = new QWidget(form.panel);
    body->setObjectName(named(prefix, "ssid_pass_view"));
    auto *bodyLayout = new QVBoxLayout(body);
    form.account = fieldGroup(body, prefix, "ssid_view", "id_label", "id_input", texts.account, texts.accountHint);
    form.password =
        fieldGroup(body, prefix, "pass_view", "pass_label", "pass_input", texts.password, texts.passwordHint);
    // Only the password field hides its text; the account field stays in normal echo mode.
    form.password->setEchoMode(QLineEdit::Password);
    // fieldGroup returns the edit, so its parent is the group box that goes into the body layout.
    bodyLayout->addWidget(form.account->parentWidget());
    bodyLayout->addWidget(form.password->parentWidget());
    column->addWidget(body);
    // This stretch takes the spare height and keeps the button row at the bottom.
    column->addStretch();

    auto *buttonRow = new QWidget(form.panel);
    buttonRow->setObjectName(named(prefix, "ok_btn_view"));
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    form.confirm = new QPushButton(texts.confirm, buttonRow);
    form.confirm->setObjectName(named(prefix, "ok_btn"));
    form.confirm->setFixedSize(300, 42);
    buttonLayout->addStretch();
    buttonLayout->addWidget(form.confirm);
    buttonLayout->addStretch();
    column->addWidget(buttonRow);
    return form;
}
