#pragma once

#include <QMainWindow>

#include "script_interpreter.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The developer's window: create the component, see it, call any member its type information
// lists, watch events and notifications, open its property pages, save and load its settings.
// Every action runs as a script line, so the log reads like a script and its output.
class HostWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit HostWindow(components::ComponentLoader& loader, QWidget* parent = nullptr);

  private:
    void run(const QString& line);
    void createControl(const QString& settingsFile);
    void fillMembers();
    void invokeSelected();
    void openPropertyPages();
    void saveSettings();
    void loadSettings();

    QLineEdit* className_;
    QWidget* controlArea_;
    QComboBox* members_;
    QLineEdit* arguments_;
    QPlainTextEdit* log_;
    ScriptInterpreter interpreter_;
};
