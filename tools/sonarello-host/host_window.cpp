/*
 * Builds the window and turns its buttons into script lines for the interpreter it owns. run()
 * writes a line to the log and executes it, and the interpreter's output goes to the same log
 * through the callback given in the constructor. The member list is filled from the type
 * information of the current control, each entry carrying the start of the line that Invoke
 * completes with the typed arguments. The property pages are the exception: they are opened
 * straight from the control's site.
 */
#include "host_window.h"

#include <components/property_page.h>
#include <components/variant.h>

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The button has no parent yet; it gets one when its row is added to the layout of the central
// widget.
QPushButton* button(const QString& text, QLayout* layout) {
    auto* b = new QPushButton(text);
    layout->addWidget(b);
    return b;
}

}  // namespace

// interpreter_ is declared last, so the log and the control area exist before it is given them. It
// is also destroyed first, while the widgets, deleted by the base class as children, are still
// there for its last output.
HostWindow::HostWindow(components::ComponentLoader& loader, QWidget* parent)
    : QMainWindow(parent),
      className_(new QLineEdit(QStringLiteral("SonarelloLib.Sonarello"))),
      controlArea_(new QWidget),
      members_(new QComboBox),
      arguments_(new QLineEdit),
      log_(new QPlainTextEdit),
      interpreter_(
          loader, [this](const QString& line) { log_->appendPlainText(line); }, controlArea_) {
    setWindowTitle(QStringLiteral("sonarello-host"));
    // Object names let findChild() reach these private widgets from outside the class.
    className_->setObjectName(QStringLiteral("className"));
    members_->setObjectName(QStringLiteral("members"));
    arguments_->setObjectName(QStringLiteral("arguments"));
    log_->setObjectName(QStringLiteral("log"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);

    auto* createRow = new QHBoxLayout;
    createRow->addWidget(new QLabel(QStringLiteral("Class:")));
    createRow->addWidget(className_, 1);
    QPushButton* create = button(QStringLiteral("Create"), createRow);
    create->setObjectName(QStringLiteral("create"));
    connect(create, &QPushButton::clicked, this, [this] { createControl({}); });
    QPushButton* load = button(QStringLiteral("Load settings..."), createRow);
    load->setObjectName(QStringLiteral("loadSettings"));
    connect(load, &QPushButton::clicked, this, &HostWindow::loadSettings);
    QPushButton* save = button(QStringLiteral("Save settings..."), createRow);
    save->setObjectName(QStringLiteral("saveSettings"));
    connect(save, &QPushButton::clicked, this, &HostWindow::saveSettings);
    connect(button(QStringLiteral("Destroy"), createRow), &QPushButton::clicked, this, [this] {
        run(QStringLiteral("destroy"));
        members_->clear();
    });
    layout->addLayout(createRow);

    controlArea_->setMinimumSize(120, 60);
    layout->addWidget(controlArea_);

    auto* callRow = new QHBoxLayout;
    callRow->addWidget(members_, 1);
    arguments_->setPlaceholderText(QStringLiteral("arguments: 5  True  \"text\""));
    callRow->addWidget(arguments_, 1);
    QPushButton* invoke = button(QStringLiteral("Invoke"), callRow);
    invoke->setObjectName(QStringLiteral("invoke"));
    connect(invoke, &QPushButton::clicked, this, &HostWindow::invokeSelected);
    connect(arguments_, &QLineEdit::returnPressed, this, &HostWindow::invokeSelected);
    connect(button(QStringLiteral("Property pages..."), callRow), &QPushButton::clicked, this,
            &HostWindow::openPropertyPages);
    layout->addLayout(callRow);

    log_->setReadOnly(true);
    layout->addWidget(log_, 1);
    setCentralWidget(central);
    resize(640, 420);
}

void HostWindow::run(const QString& line) {
    log_->appendPlainText(QStringLiteral("> ") + line);
    interpreter_.execute(line);
}

void HostWindow::createControl(const QString& settingsFile) {
    QString line = QStringLiteral("create ") + className_->text().trimmed();
    if (!settingsFile.isEmpty()) {
        // Written as a literal, so a path with spaces stays one token of the line.
        line += u' ' + components::Variant(settingsFile).toLiteral();
    }
    run(line);
    // Runs after a failed create too. A settings file that cannot be read leaves the old control
    // and its members in place; a failure past that point leaves no control and an empty list.
    fillMembers();
}

void HostWindow::fillMembers() {
    members_->clear();
    components::ControlSite* site = interpreter_.site();
    if (site == nullptr || site->control() == nullptr) {
        return;
    }
    for (const components::MemberInfo& m : site->control()->dispatchInterface().members) {
        const QString command = m.kind == components::MemberKind::Method        ? QStringLiteral("call")
                                : m.kind == components::MemberKind::PropertyGet ? QStringLiteral("get")
                                                                                : QStringLiteral("put");
        // The cast to unsigned keeps a negative id at eight hex digits: -1 becomes 0xffffffff,
        // which the interpreter reads back as -1, and 5 becomes 0x00000005.
        const QString id =
            QStringLiteral("0x%1").arg(static_cast<std::uint32_t>(m.dispId), 8, 16, QChar(u'0'));
        // The user sees kind, name and id; the item data holds the command and id alone, such as
        // "call 0x00000005". Calling by id keeps apart entries that share a name.
        members_->addItem(QStringLiteral("%1 %2 (%3)").arg(command, m.name, id),
                          QStringLiteral("%1 %2").arg(command, id));
    }
}

void HostWindow::invokeSelected() {
    if (members_->currentIndex() < 0) {
        return;
    }
    const QString arguments = arguments_->text().trimmed();
    // The arguments go in as typed, so texts need their quotes here just as in a script.
    run(members_->currentData().toString() + (arguments.isEmpty() ? QString() : u' ' + arguments));
}

void HostWindow::openPropertyPages() {
    components::ControlSite* site = interpreter_.site();
    if (site == nullptr) {
        return;
    }
    components::Loaded<components::PropertyPageDialog> dialog = site->makePropertyDialog(this);
    if (!dialog) {
        log_->appendPlainText(QStringLiteral("error ") + components::loadErrorName(dialog.error) +
                              QLatin1String(": ") + dialog.message);
        return;
    }
    // exec() returns when the dialog is closed; the dialog is then deleted here, as nothing else
    // takes it over.
    dialog.object->exec();
    delete dialog.object;
}

void HostWindow::saveSettings() {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save settings"));
    // An empty name means the file dialog was cancelled.
    if (!file.isEmpty()) {
        run(QStringLiteral("save ") + components::Variant(file).toLiteral());
    }
}

void HostWindow::loadSettings() {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Load settings"));
    if (!file.isEmpty()) {
        createControl(file);
    }
}
