"""The Python module as a script uses it, against an installed prefix: members by name and DISPID,
by-reference arguments changed by a handler, the queue, settings across instances, errors,
integers out of range, a loop of the host's own that plays "song.mid" from the current folder
through process_events with the SoundFont it plays on, a Player dropped while its song plays,
Players closed or dropped on a thread other than the instance thread, and the playback controls
of 3.2 with their refusals."""

import gc
import os
import subprocess
import sys
import threading
import time
import weakref

import sonarello

with sonarello.Player(settings="") as player:
    player.FileName = "/music/caf\u00e9.mid"
    player.PlayFrom = "1500"  # converted, as late binding does
    player.Repeat = True
    assert (player.get(0x68030000), player.PlayFrom, player.Repeat) == ("/music/caf\u00e9.mid", 1500, True)

    seen = []

    def handler(event: sonarello.Event) -> None:
        seen.append((event.name, list(event.args)))
        event.args[0], event.args[1] = 8, "eight"

    player.on_event(handler)
    result, args = player.invoke("RaiseError", 7, "seven")
    assert (result, args) == (None, [8, "eight"]), (result, args)
    assert seen == [("MidiError", [7, "seven"])], seen
    queued = list(player.events(timeout=0.2))
    assert [(e.id, e.name, e.args) for e in queued] == [(sonarello.EVENT_MIDIERROR, "MidiError", [8, "eight"])], queued

    assert [player.dispid_of(name) for name in ("FileName", "midiplay", "About")] == [0x68030000, 0x60030005, -552]
    try:
        player.dispid_of("Balance")
    except sonarello.SonarelloError as error:
        assert error.name == "SONARELLO_E_UNKNOWN_MEMBER", error
    else:
        raise AssertionError("an unknown member had a DISPID")

    settings = player.save_settings()
    assert not hasattr(player, "Balance")
    try:
        player.Balance
    except AttributeError as error:
        assert "SONARELLO_E_UNKNOWN_MEMBER" in str(error), error
        assert isinstance(error.__cause__, sonarello.SonarelloError), error.__cause__
        assert error.__cause__.name == "SONARELLO_E_UNKNOWN_MEMBER", error.__cause__
    else:
        raise AssertionError("an unknown member read")

# The playback controls of 3.2: typed, and the same members by name; refusals raise SonarelloError.
with sonarello.Player() as player, sonarello.Player() as other:
    player.tempo = 150
    player.loops = 2
    player.text_events = True
    player.set_volume(40, fade_ms=500)
    assert (player.tempo, player.get("Tempo"), player.loops, player.text_events, player.Volume) == (150, 150, 2, True, 40)
    assert player.position == 0  # nothing plays
    assert player.dispid_of("SetVolume") == 0x60040003
    for call, name in ((player.pause, "SONARELLO_E_FAILED"), (player.resume, "SONARELLO_E_FAILED"),
                       (lambda: player.seek(-1), "SONARELLO_E_INVALID_ARGUMENT"),
                       (lambda: setattr(player, "tempo", 401), "SONARELLO_E_INVALID_ARGUMENT"),
                       (lambda: player.set_volume(101), "SONARELLO_E_INVALID_ARGUMENT"),
                       (lambda: player.length, "SONARELLO_E_FAILED"),
                       (lambda: player.render("/nonexistent-folder/out.wav"), "SONARELLO_E_FAILED"),
                       (lambda: player.Pause(), "SONARELLO_E_FAILED")):
        try:
            call()
        except sonarello.SonarelloError as error:
            assert error.name == name, error
        else:
            raise AssertionError(f"{call} was not refused")
    assert player.tempo == 150  # a refused value leaves the kept one
    # Another Player's song: this one cannot pause it.
    other.FileName = "/nonexistent-folder/missing.mid"
    other.MidiPlay()
    try:
        player.pause()
    except sonarello.SonarelloError as error:
        assert "another instance plays" in str(error), error
    else:
        raise AssertionError("a Player paused another's song")
    other.MidiStop()
    sonarello.set_sound_font("")
    assert sonarello.version() == "3.2.0", sonarello.version()

# Integers the C interface's 32-bit values cannot hold raise OverflowError rather than wrap; the
# property keeps its value.
with sonarello.Player() as player:
    player.PlayFrom, player.PlayTo = -2**31, 2**31 - 1
    for name, value in (("PlayFrom", 2**32 + 1500), ("PlayTo", 3_000_000_000), ("PlayFrom", -2**31 - 1)):
        try:
            setattr(player, name, value)
        except OverflowError as error:
            assert str(value) in str(error), error
        else:
            raise AssertionError(f"{name} = {value} was taken as {player.get(name)}")
    assert (player.PlayFrom, player.PlayTo) == (-2**31, 2**31 - 1), (player.PlayFrom, player.PlayTo)
    for call in (lambda: player.invoke("RaiseError", 2**31, "text"), lambda: player.get(2**32 + 0x68030000)):
        try:
            call()
        except OverflowError:
            pass
        else:
            raise AssertionError("an integer out of range reached the library")

with sonarello.Player(settings=settings) as again:
    assert (again.FileName, again.PlayFrom, again.Repeat) == ("/music/caf\u00e9.mid", 1500, True)
try:
    again.MidiStop()
except AttributeError as error:
    assert "SONARELLO_E_DESTROYED" in str(error), error
else:
    raise AssertionError("a destroyed instance answered")

# A loop of the host's own. The designer's instance (settings=None) starts the song; a Player()
# loaded from settings meanwhile leaves its events with the instance that started it.
try:
    sonarello.process_events(-1)
except ValueError:
    pass
else:
    raise AssertionError("process_events ran without a limit")
with sonarello.Player(settings=None) as starter:
    starter.FileName = "song.mid"  # relative: found from the current folder when it plays
    assert starter.sound_font() == "", starter.sound_font()
    starter.MidiPlay()
    with sonarello.Player() as bystander:
        woken = []
        starter.on_wakeup(lambda: woken.append(True))
        deadline = time.monotonic() + 20
        while not woken and time.monotonic() < deadline:
            sonarello.process_events(0.05)
        assert woken, "no event came while process_events ran"
        assert [event.name for event in starter.events(timeout=0)] == ["Completed"]
        assert bystander.wait_event(0) is None
        # One service plays for the process: both name the bank its open chose.
        bank = os.environ.get("SONARELLO_SOUNDFONT") or "/usr/share/sounds/sf2/default-GM.sf2"
        assert (starter.sound_font(), bystander.sound_font()) == (bank, bank), (starter.sound_font(), bank)


# A Player made in a function, with handlers and its song playing, dropped there without close():
# the collector frees it, its finalizer destroys the instance, and the end of the song reaches no
# handler of it (the library keeps calling what it was given for as long as the instance lives).
def play_and_drop(heard):
    player = sonarello.Player()
    player.on_event(lambda event: heard.append(event.name))
    player.on_wakeup(lambda: heard.append("wake-up"))
    player.FileName = "song.mid"
    player.MidiPlay()
    return weakref.ref(player)


heard = []
dropped = play_and_drop(heard)
gc.collect()
assert dropped() is None, "a dropped Player lives on"
# Past the song's end (1.5 s), when the library reports it.
started = time.monotonic()
while time.monotonic() - started < 5:
    sonarello.process_events(0.1)
assert heard == [], heard


def on_thread(work):
    """Runs work() on a thread of its own; what it raised, or None."""
    raised = []

    def run():
        try:
            work()
        except BaseException as error:  # handed to the test's own thread
            raised.append(error)

    thread = threading.Thread(target=run)
    thread.start()
    thread.join(timeout=30)
    assert not thread.is_alive(), "the thread did not end"
    return raised[0] if raised else None


# close() on another thread raises and leaves the Player whole: it closes later on its own thread.
player = sonarello.Player()
error = on_thread(player.close)
assert isinstance(error, sonarello.SonarelloError) and error.name == "SONARELLO_E_WRONG_THREAD", repr(error)
player.FileName = "still.mid"
assert player.FileName == "still.mid"
player.close()
try:
    player.get("FileName")
except sonarello.SonarelloError as error:
    assert error.name == "SONARELLO_E_DESTROYED", error
else:
    raise AssertionError("a closed Player answered")


def raise_error(handle, number):
    """RaiseError on a handle through the C function itself, which destroys nothing queued."""
    args = (sonarello._RawValue * 2)(sonarello._RawValue(3, number, None), sonarello._RawValue(4, 0, b"text"))
    return sonarello._lib.sonarello_call_by_name(handle, b"RaiseError", args, 2, None)


def drop_on_thread():
    """A Player made here, with a handler, whose last reference goes on another thread while its
    collector runs there; that thread's own calls fail. The handle and what the handler heard."""
    heard, holder = [], [sonarello.Player()]
    holder[0].on_event(lambda event: heard.append(event.args[0]))
    handle, gone = holder[0]._handle.value, weakref.ref(holder[0])

    def drop():
        holder.clear()
        gc.collect()
        sonarello.process_events(0)

    error = on_thread(drop)
    assert isinstance(error, sonarello.SonarelloError) and error.name == "SONARELLO_E_WRONG_THREAD", repr(error)
    assert gone() is None, "the Player outlived its last reference"
    # Alive until a call of the module here, its handler with it.
    assert raise_error(handle, 41) == 0 and heard == [41], heard
    return handle, heard


# Each call of the module on the instance thread destroys what finalizers elsewhere queued.
with sonarello.Player() as other:
    for name, call in (("process_events", lambda: sonarello.process_events(0)),
                       ("Player()", lambda: sonarello.Player().close()),
                       ("a property", lambda: other.FileName),
                       ("wait_event", lambda: other.wait_event(0)),
                       ("a method", lambda: other.dispid_of("FileName"))):
        handle, heard = drop_on_thread()
        call()
        assert raise_error(handle, 42) == -2, f"{name}: the dropped instance lives on"
        assert heard == [41], (name, heard)

# At interpreter exit, on the instance thread, when no call came after the drop: an exit hook
# registered before the module's runs after it, and finds the instance destroyed.
at_exit = """
import atexit, os, sys
def check():
    sys.stdout.write(str(sonarello._lib.sonarello_call_by_name(handle, b"MidiStop", None, 0, None)))
atexit.register(check)
sys.path.insert(0, sys.argv[1])
import gc, threading, sonarello
holder = [sonarello.Player()]
handle = holder[0]._handle.value
thread = threading.Thread(target=lambda: (holder.clear(), gc.collect()))
thread.start()
thread.join()
"""
site = os.path.dirname(os.path.dirname(os.path.abspath(sonarello.__file__)))
exited = subprocess.run([sys.executable, "-c", at_exit, site], stdout=subprocess.PIPE, timeout=60, text=True)
assert (exited.returncode, exited.stdout) == (0, "-2"), exited
print("python module: passed")
