"""The module in a PyQt6 program: the component's window, wrapped by sip, placed in a window of
the program's own; "song.mid" from the current folder plays and its Completed arrives in the
program's loop; the window's end takes the instance with it."""

import sys

from PyQt6 import QtCore, QtWidgets, sip

import sonarello

app = QtWidgets.QApplication(sys.argv[:1])
player = sonarello.Player()
control = sip.wrapinstance(player.widget(), QtWidgets.QWidget)
window = QtWidgets.QWidget()
QtWidgets.QVBoxLayout(window).addWidget(control)
window.show()
assert sip.unwrapinstance(control) == player.widget()
assert control.parentWidget() is window and control.isVisible(), (control.parentWidget(), control.isVisible())
assert control.metaObject().className() != "QWidget", control.metaObject().className()

heard = []


def on_event(event: sonarello.Event) -> None:
    heard.append(event.name)
    app.quit()


player.on_event(on_event)
player.FileName = "song.mid"
player.MidiPlay()
QtCore.QTimer.singleShot(20000, app.quit)
app.exec()
assert heard == ["Completed"], heard

sip.delete(window)
try:
    player.get("FileName")
except sonarello.SonarelloError as error:
    assert error.name == "SONARELLO_E_DESTROYED", error
else:
    raise AssertionError("the instance outlived the window it was placed in")
player.close()
print("python PyQt6 host: passed")
