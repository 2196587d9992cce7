"""Sonarello from Python: host the Sonarello MIDI music-player component.

A thin layer over the C interface of libsonarello-api (<sonarello/sonarello.h>), with the standard
library only (ctypes). Members are read, written and called by name, as late binding does::

    import sonarello

    with sonarello.Player() as player:
        player.FileName = "/usr/share/sounds/song.mid"
        player.MidiPlay()
        for event in player.events(timeout=60):
            print(event.name, event.args)
            if event.name in ("Completed", "MidiError"):
                break
        settings = player.save_settings()   # give it to the next Player(settings=...)

The rules of the C header hold: use a Player on the thread that made the first one (close() on
another raises SonarelloError, SONARELLO_E_WRONG_THREAD); without a Qt application of the host's
own, the component only plays on while events(), wait_event() or process_events() runs; without
a display it plays, and the window calls raise SonarelloError (SONARELLO_E_NO_DISPLAY). A PyQt6
program makes its QApplication first and places the component's window in a layout of its own:
sip.wrapinstance(player.widget(), QtWidgets.QWidget).

Failures raise SonarelloError, except reading a member as an attribute (player.FileName): that
raises AttributeError, so that hasattr() and getattr() with a default work, with the
SonarelloError as its __cause__. Catch both with `except (AttributeError, sonarello.SonarelloError)`,
or read with player.get("FileName"), which raises SonarelloError.
"""

from __future__ import annotations

import atexit
import ctypes
import sysconfig
import threading
import weakref
from dataclasses import dataclass, field
from pathlib import Path
from typing import Any, Callable, Dict, Iterator, List, Optional, Union

__all__ = ["Player", "Event", "SonarelloError", "PROG_ID", "CLASS_ID", "version", "process_events",
           "set_sound_font", "EVENT_MIDIERROR", "EVENT_COMPLETED", "EVENT_TEXT", "TEXT_KIND_LYRIC",
           "TEXT_KIND_MARKER", "TEXT_KIND_TEXT"]

PROG_ID = "SonarelloLib.Sonarello"
CLASS_ID = "{A88CFEBB-78F1-4F72-8207-D538DADE8374}"
EVENT_MIDIERROR = 1
EVENT_COMPLETED = 2
EVENT_TEXT = 3  # since 3.2, with text_events on: args [kind, text, milliseconds]
TEXT_KIND_LYRIC, TEXT_KIND_MARKER, TEXT_KIND_TEXT = 1, 2, 3

_OK = 0
_E_WRONG_THREAD = -3
_E_WRONG_KIND = -10
_E_TIMEOUT = -15
_EMPTY, _BOOLEAN, _INT16, _INT32, _TEXT = range(5)
_TRUE = -1
_INT32_MIN, _INT32_MAX = -2**31, 2**31 - 1
_LIBRARY = "libsonarello-api.so.3"

Value = Union[None, bool, int, str]
Member = Union[int, str]


class _RawValue(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int32), ("number", ctypes.c_int32), ("text", ctypes.c_char_p)]


class _RawEvent(ctypes.Structure):
    _fields_ = [("id", ctypes.c_int32), ("argc", ctypes.c_int32), ("name", ctypes.c_char_p),
                ("args", ctypes.POINTER(_RawValue))]


_EventCallback = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int32, ctypes.c_char_p,
                                  ctypes.POINTER(_RawValue), ctypes.c_int32)
_WakeupCallback = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)


def _library_candidates() -> List[str]:
    """The library beside this module's prefix first, when the module sits in one
    (<prefix>/lib/python3/dist-packages/sonarello: an installed prefix or unpacked package finds
    its own), then the system's search by soname."""
    above = Path(__file__).resolve().parent.parents  # dist-packages, python3, lib, <prefix>, ...
    beside = []
    if len(above) > 3 and above[2].name == "lib" and above[1].name.startswith("python3"):
        prefix = above[3]
        multiarch = sysconfig.get_config_var("MULTIARCH") or ""
        beside = [prefix / "lib" / multiarch / _LIBRARY, prefix / "lib" / _LIBRARY]
    return [str(path) for path in beside if path.is_file()] + [_LIBRARY]


def _load() -> ctypes.CDLL:
    errors = []
    for candidate in _library_candidates():
        try:
            library = ctypes.CDLL(candidate)
            break
        except OSError as error:
            errors.append(str(error))
    else:
        raise ImportError("cannot load the Sonarello library: " + "; ".join(errors))
    player, value, i32 = ctypes.c_void_p, ctypes.POINTER(_RawValue), ctypes.c_int32
    signatures = {
        "sonarello_version": (ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]),
        "sonarello_error_name": (ctypes.c_char_p, [i32]),
        "sonarello_last_error": (ctypes.c_char_p, []),
        "sonarello_create": (i32, [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]),
        "sonarello_destroy": (i32, [player]),
        "sonarello_get": (i32, [player, i32, value]),
        "sonarello_put": (i32, [player, i32, value]),
        "sonarello_call": (i32, [player, i32, value, i32, value]),
        "sonarello_get_by_name": (i32, [player, ctypes.c_char_p, value]),
        "sonarello_put_by_name": (i32, [player, ctypes.c_char_p, value]),
        "sonarello_call_by_name": (i32, [player, ctypes.c_char_p, value, i32, value]),
        "sonarello_dispid_of": (i32, [player, ctypes.c_char_p, ctypes.POINTER(i32)]),
        "sonarello_save_settings": (i32, [player, ctypes.POINTER(ctypes.c_char_p)]),
        "sonarello_sound_font": (i32, [player, ctypes.POINTER(ctypes.c_char_p)]),
        "sonarello_set_event_callback": (i32, [player, _EventCallback, ctypes.c_void_p]),
        "sonarello_set_wakeup_callback": (i32, [player, _WakeupCallback, ctypes.c_void_p]),
        "sonarello_wait_event": (i32, [player, i32, ctypes.POINTER(_RawEvent)]),
        "sonarello_process_events": (i32, [i32]),
        "sonarello_show_property_pages": (i32, [player]),
        "sonarello_show_about": (i32, [player]),
        "sonarello_widget": (i32, [player, ctypes.POINTER(ctypes.c_void_p)]),
        "sonarello_pause": (i32, [player]),
        "sonarello_resume": (i32, [player]),
        "sonarello_position": (i32, [player, ctypes.POINTER(i32)]),
        "sonarello_seek": (i32, [player, i32]),
        "sonarello_length": (i32, [player, ctypes.POINTER(i32)]),
        "sonarello_set_volume": (i32, [player, i32, i32]),
        "sonarello_set_tempo": (i32, [player, i32]),
        "sonarello_set_loops": (i32, [player, i32]),
        "sonarello_set_text_events": (i32, [player, i32]),
        "sonarello_render": (i32, [player, ctypes.c_char_p]),
        "sonarello_set_sound_font": (i32, [ctypes.c_char_p]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(library, name)
        function.restype = restype
        function.argtypes = argtypes
    return library


_lib = _load()


class SonarelloError(Exception):
    """A failed call: `code` is the C interface's error code, `name` its name (SONARELLO_E_...)."""

    def __init__(self, code: int, reason: str) -> None:
        self.code = code
        self.name = _lib.sonarello_error_name(code).decode()
        super().__init__(f"{self.name}: {reason}")


def _check(code: int) -> None:
    if code != _OK:
        raise SonarelloError(code, _lib.sonarello_last_error().decode("utf-8", "replace"))


def version() -> str:
    """The library's version, "3.2.0"."""
    return _lib.sonarello_version(None, None, None).decode()


def _milliseconds(timeout: float) -> int:
    """A timeout in seconds as the C interface takes it; past 2**31 - 1 ms (24 days) it is cut to
    that rather than wrapped."""
    return min(int(timeout * 1000), _INT32_MAX)


def _int32(number: int, what: str) -> int:
    """`number` as the C interface's 32-bit integer: OverflowError rather than a wrapped number."""
    if not _INT32_MIN <= number <= _INT32_MAX:
        raise OverflowError(f"{what} {number} is out of range of a 32-bit integer ({_INT32_MIN}..{_INT32_MAX})")
    return number


def process_events(timeout: float = 0.0) -> None:
    """Gives the component its turn for `timeout` seconds (0: only what is pending now), for a host
    with a loop of its own that is not Qt's: call it every few tens of milliseconds, and drain each
    Player's queue with wait_event(0), for instance once its on_wakeup handler has run. Events
    arrive meanwhile in on_event handlers. The first call fixes the thread, as the first Player does."""
    if timeout < 0:
        raise ValueError("process_events needs a timeout of 0 seconds or more")
    _destroy_queued()
    _check(_lib.sonarello_process_events(_milliseconds(timeout)))


def set_sound_font(path: str) -> None:
    """Since 3.2: the SoundFont every later open of the process tries first, before
    SONARELLO_SOUNDFONT and Debian's banks; "" goes back to that order. It may come before the
    first Player, and fixes the thread as the first Player does."""
    _destroy_queued()
    _check(_lib.sonarello_set_sound_font(path.encode("utf-8")))


def _to_raw(value: Value, keep: List[bytes]) -> _RawValue:
    if value is None:
        return _RawValue(_EMPTY, 0, None)
    if isinstance(value, bool):
        return _RawValue(_BOOLEAN, _TRUE if value else 0, None)
    if isinstance(value, int):
        return _RawValue(_INT32, _int32(value, "the value"), None)
    if isinstance(value, str):
        text = value.encode("utf-8")
        keep.append(text)
        return _RawValue(_TEXT, 0, text)
    raise TypeError(f"a Sonarello value is None, bool, int or str, not {type(value).__name__}")


def _from_raw(raw: _RawValue) -> Value:
    if raw.type == _BOOLEAN:
        return raw.number != 0
    if raw.type in (_INT16, _INT32):
        return raw.number
    if raw.type == _TEXT:
        return (raw.text or b"").decode("utf-8", "replace")
    return None


# The handlers of each live instance, by handle, until it is destroyed. The library calls the two
# C callbacks below, made once for the life of the module, which find the handlers here: no
# ctypes callback is ever freed while the library may call it, and a Player's finalizer can
# destroy its instance however the Player was dropped.
_handlers: Dict[int, Dict[str, Callable[..., None]]] = {}
# The texts the last event handler handed back, which the library copies once the handler returns.
_handed_back: List[bytes] = []


@_EventCallback
def _on_event(_user, player, event_id, name, args, argc):
    handler = _handlers.get(player, {}).get("event")
    if handler is None:
        return
    event = Event(event_id, name.decode("utf-8", "replace"), [_from_raw(args[i]) for i in range(argc)])
    handler(event)
    # Every value is made before any goes back: one that cannot be (OverflowError) changes none.
    keep: List[bytes] = []
    raws = [_to_raw(value, keep) for value in event.args[:argc]]
    _handed_back[:] = keep
    for i, raw in enumerate(raws):
        args[i] = raw


@_WakeupCallback
def _on_wakeup(_user, player):
    handler = _handlers.get(player, {}).get("wakeup")
    if handler is not None:
        handler()


def _destroy(handle: Optional[int]) -> int:
    """Destroys an instance, then forgets its handlers: the library calls none of them after that.
    Off the instance thread it changes nothing and gives SONARELLO_E_WRONG_THREAD."""
    code = _lib.sonarello_destroy(handle)
    if code != _E_WRONG_THREAD:
        _handlers.pop(handle, None)
    return code


# Instances whose Player the collector freed on a thread other than the instance thread, where
# the library cannot destroy them: the next call the module makes on the instance thread does.
_queued: List[int] = []
# Reentrant: the collector may run a finalizer on the thread that holds it.
_queued_lock = threading.RLock()


def _finalize(handle: int) -> None:
    if _destroy(handle) == _E_WRONG_THREAD:
        with _queued_lock:
            _queued.append(handle)


def _destroy_queued() -> None:
    """Destroys the queued instances when called on the instance thread; elsewhere leaves them."""
    while _queued:
        with _queued_lock:
            if not _queued:
                return
            handle = _queued.pop()
        if _destroy(handle) == _E_WRONG_THREAD:
            with _queued_lock:
                _queued.append(handle)
            return


# After the finalizers of the Players still alive, which the first Player registers later.
atexit.register(_destroy_queued)


@dataclass
class Event:
    """One event: its number (EVENT_MIDIERROR, EVENT_COMPLETED, EVENT_TEXT), name and arguments. In an
    on_event handler the arguments may be changed: MidiError's are by reference."""

    id: int
    name: str
    args: List[Value] = field(default_factory=list)


class Player:
    """One instance of the component (by default SonarelloLib.Sonarello).

    The instance is loaded from `settings`, the text save_settings() gives ("", the default, for
    none yet): it then reports the events of the player that all instances of a process share.
    None makes a new instance with the defaults, as a designer places one; it reports only once it
    has called MidiPlay. Members are attributes: `player.FileName = "song.mid"`, `player.Repeat`,
    `player.MidiPlay()`. Reading an attribute raises AttributeError on failure (SonarelloError as
    its __cause__); writing one, calling a method and get/put/call/invoke raise SonarelloError.
    An integer outside the 32-bit range raises OverflowError.

    close() destroys the instance (a `with` block does it at its end); a Player dropped without
    it is destroyed when the collector frees it, and one still alive at interpreter exit then. A
    Player the collector frees on another thread is destroyed at the module's next call on the
    instance thread. Its handlers live until then: a handler that refers to its Player keeps it
    alive until close().
    """

    def __init__(self, class_name: str = PROG_ID, settings: Optional[str] = "") -> None:
        _destroy_queued()
        handle = ctypes.c_void_p()
        encoded = None if settings is None else settings.encode("utf-8")
        _check(_lib.sonarello_create(class_name.encode("utf-8"), encoded, ctypes.byref(handle)))
        self.__dict__["_instance"] = handle
        # Also at interpreter exit, for a Player still alive then: the library's instances are
        # all destroyed before the process ends, as a C host does.
        self.__dict__["_finalizer"] = weakref.finalize(self, _finalize, handle.value)

    @property
    def _handle(self) -> ctypes.c_void_p:
        """The instance's handle. Every call on a Player reads it, and so first destroys what
        finalizers on other threads queued."""
        _destroy_queued()
        return self.__dict__["_instance"]

    # Late binding: attributes are the component's members.
    def __getattr__(self, name: str) -> Any:
        if name.startswith("_"):
            raise AttributeError(name)
        try:
            return self.get(name)
        except SonarelloError as error:
            if error.code == _E_WRONG_KIND:
                return lambda *args: self.call(name, *args)
            raise AttributeError(f"{name}: {error}") from error

    def __setattr__(self, name: str, value: Value) -> None:
        if isinstance(getattr(type(self), name, None), property):
            object.__setattr__(self, name, value)  # tempo, loops, text_events
        else:
            self.put(name, value)

    def get(self, member: Member) -> Value:
        """A property's value, by name or DISPID."""
        result = _RawValue()
        if isinstance(member, str):
            _check(_lib.sonarello_get_by_name(self._handle, member.encode(), ctypes.byref(result)))
        else:
            _check(_lib.sonarello_get(self._handle, _int32(member, "the DISPID"), ctypes.byref(result)))
        return _from_raw(result)

    def put(self, member: Member, value: Value) -> None:
        """Sets a property, by name or DISPID."""
        keep: List[bytes] = []
        raw = _to_raw(value, keep)
        if isinstance(member, str):
            _check(_lib.sonarello_put_by_name(self._handle, member.encode(), ctypes.byref(raw)))
        else:
            _check(_lib.sonarello_put(self._handle, _int32(member, "the DISPID"), ctypes.byref(raw)))

    def call(self, member: Member, *args: Value) -> Value:
        """Calls a method, by name or DISPID; its result."""
        return self.invoke(member, *args)[0]

    def invoke(self, member: Member, *args: Value) -> "tuple[Value, List[Value]]":
        """Calls a method; its result and the arguments as the call left them (by reference)."""
        keep: List[bytes] = []
        raw = (_RawValue * max(len(args), 1))(*[_to_raw(arg, keep) for arg in args])
        result = _RawValue()
        if isinstance(member, str):
            _check(_lib.sonarello_call_by_name(self._handle, member.encode(), raw, len(args), ctypes.byref(result)))
        else:
            _check(_lib.sonarello_call(self._handle, _int32(member, "the DISPID"), raw, len(args),
                                       ctypes.byref(result)))
        return _from_raw(result), [_from_raw(raw[i]) for i in range(len(args))]

    def dispid_of(self, name: str) -> int:
        """The DISPID of the member `name` (without regard to case), 0x68030000 for "FileName"."""
        dispid = ctypes.c_int32()
        _check(_lib.sonarello_dispid_of(self._handle, name.encode("utf-8"), ctypes.byref(dispid)))
        return dispid.value

    def save_settings(self) -> str:
        """The settings to store, as text."""
        text = ctypes.c_char_p()
        _check(_lib.sonarello_save_settings(self._handle, ctypes.byref(text)))
        return (text.value or b"").decode("utf-8")

    def sound_font(self) -> str:
        """The SoundFont file the music plays on: the one the last open chose, "" before the first
        open and after a failed one."""
        path = ctypes.c_char_p()
        _check(_lib.sonarello_sound_font(self._handle, ctypes.byref(path)))
        return (path.value or b"").decode("utf-8")

    # Since 3.2, the playback controls. They act on the song this Player started with MidiPlay;
    # on another Player's song they raise SonarelloError (SONARELLO_E_FAILED), as a value out of
    # range does (SONARELLO_E_INVALID_ARGUMENT). Volume, tempo and loops are kept for the next
    # MidiPlay too; position is 0 while nothing of this Player plays.
    def _int32_out(self, function) -> int:
        """The 32-bit number a C function of this Player gives through its pointer."""
        number = ctypes.c_int32()
        _check(function(self._handle, ctypes.byref(number)))
        return number.value

    def pause(self) -> None:
        """Pauses the song."""
        _check(_lib.sonarello_pause(self._handle))

    def resume(self) -> None:
        """Goes on from where pause() left the song."""
        _check(_lib.sonarello_resume(self._handle))

    @property
    def position(self) -> int:
        """The milliseconds the song has reached, playing or paused."""
        return self._int32_out(_lib.sonarello_position)

    def seek(self, ms: int) -> None:
        """Moves the song to `ms` milliseconds."""
        _check(_lib.sonarello_seek(self._handle, _int32(ms, "the position")))

    @property
    def length(self) -> int:
        """The length of FileName's song in milliseconds, read from the file without playing it."""
        return self._int32_out(_lib.sonarello_length)

    def set_volume(self, percent: int, fade_ms: int = 0) -> None:
        """Volume `percent` (0 to 100), reached over `fade_ms` milliseconds."""
        _check(_lib.sonarello_set_volume(self._handle, _int32(percent, "the volume"), _int32(fade_ms, "the fade")))

    @property
    def tempo(self) -> int:
        """Tempo in percent, 25 to 400 (100 at first); the pitch is kept."""
        return self.get("Tempo")

    @tempo.setter
    def tempo(self, percent: int) -> None:
        _check(_lib.sonarello_set_tempo(self._handle, _int32(percent, "the tempo")))

    @property
    def loops(self) -> int:
        """How many times the loop section plays at the next MidiPlay: 0 without end, -1 (at first)
        no loop points."""
        return self.get("Loops")

    @loops.setter
    def loops(self, count: int) -> None:
        _check(_lib.sonarello_set_loops(self._handle, _int32(count, "the loop count")))

    @property
    def text_events(self) -> bool:
        """Whether the Player raises Text events (EVENT_TEXT) as the song reaches its lyrics,
        markers and texts; False at first."""
        return bool(self.get("TextEvents"))

    @text_events.setter
    def text_events(self, enabled: bool) -> None:
        _check(_lib.sonarello_set_text_events(self._handle, 1 if enabled else 0))

    def render(self, path: str) -> None:
        """Writes FileName's song (range, tempo, volume, a finite loop count) to the WAV file
        `path`, without a sound device."""
        _check(_lib.sonarello_render(self._handle, path.encode("utf-8")))

    def on_event(self, handler: Optional[Callable[[Event], None]]) -> None:
        """Calls `handler` inside each raise; changes it makes to event.args reach the raiser.
        None removes it. Events also go to the queue that events() reads."""
        self._set_handler("event", handler, _lib.sonarello_set_event_callback, _on_event, _EventCallback)

    def on_wakeup(self, handler: Optional[Callable[[], None]]) -> None:
        """Calls `handler` after each event enters the queue (a host with a loop of its own then
        drains it with wait_event(0)). None removes it."""
        self._set_handler("wakeup", handler, _lib.sonarello_set_wakeup_callback, _on_wakeup, _WakeupCallback)

    def _set_handler(self, kind: str, handler: Optional[Callable[..., None]], set_callback: Any,
                     callback: Any, callback_type: Any) -> None:
        # The library takes (or drops) the callback first: a refused change leaves the old handler.
        _check(set_callback(self._handle, callback if handler is not None else callback_type(), None))
        handlers = _handlers.setdefault(self._handle.value, {})
        if handler is not None:
            handlers[kind] = handler
        else:
            handlers.pop(kind, None)

    def wait_event(self, timeout: Optional[float]) -> Optional[Event]:
        """The oldest queued event, letting the component play meanwhile for up to `timeout`
        seconds (None: no limit); None when no event came."""
        raw = _RawEvent()
        milliseconds = -1 if timeout is None else _milliseconds(timeout)
        code = _lib.sonarello_wait_event(self._handle, milliseconds, ctypes.byref(raw))
        if code == _E_TIMEOUT:
            return None
        _check(code)
        return Event(raw.id, raw.name.decode(), [_from_raw(raw.args[i]) for i in range(raw.argc)])

    def events(self, timeout: Optional[float]) -> Iterator[Event]:
        """The events as they come; ends when none comes within `timeout` seconds."""
        while (event := self.wait_event(timeout)) is not None:
            yield event

    def show_property_pages(self) -> None:
        """The property pages, modally."""
        _check(_lib.sonarello_show_property_pages(self._handle))

    def show_about(self) -> None:
        """The About window, modally."""
        _check(_lib.sonarello_show_about(self._handle))

    def widget(self) -> int:
        """For a Qt host: the instance's window, the address of a QWidget to place in a layout,
        `sip.wrapinstance(player.widget(), QtWidgets.QWidget)` in PyQt6. A parent that destroys it
        destroys the instance too."""
        widget = ctypes.c_void_p()
        _check(_lib.sonarello_widget(self._handle, ctypes.byref(widget)))
        return widget.value or 0

    def close(self) -> None:
        """Destroys the instance; music it started plays on (call MidiStop first to stop it).
        Called on a thread other than the instance thread, it raises SonarelloError
        (SONARELLO_E_WRONG_THREAD) and the Player stays as it was."""
        code = _destroy(self._handle.value)
        if code == _E_WRONG_THREAD:
            _check(code)
        # Destroyed now, or before (closed already, or its window went with a Qt parent).
        self._finalizer.detach()
        self.__dict__["_instance"] = ctypes.c_void_p()

    def __enter__(self) -> "Player":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()
