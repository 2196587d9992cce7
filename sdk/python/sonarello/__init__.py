"""Sonarello from Python: host the Sonarello MIDI music-player component.

A thin layer over the C interface of libsonarello-api (<sonarello/sonarello.h>), with the standard
library only (ctypes). Members are read, written and called by name, as late binding does::

    import sonarello

    with sonarello.Player(settings="") as player:
        player.FileName = "/usr/share/sounds/song.mid"
        player.MidiPlay()
        for event in player.events(timeout=60):
            print(event.name, event.args)
            if event.name in ("Completed", "MidiError"):
                break
        settings = player.save_settings()   # give it to the next Player(settings=...)

The rules of the C header hold: use a Player on the thread that made the first one; without a Qt
application of the host's own, the component only plays on while events() or wait_event() runs;
without a display it plays, and the window calls raise SonarelloError (SONARELLO_E_NO_DISPLAY).
"""

from __future__ import annotations

import ctypes
import sysconfig
from dataclasses import dataclass, field
from pathlib import Path
from typing import Any, Callable, Iterator, List, Optional, Union

__all__ = ["Player", "Event", "SonarelloError", "PROG_ID", "CLASS_ID", "version", "EVENT_MIDIERROR",
           "EVENT_COMPLETED"]

PROG_ID = "SonarelloLib.Sonarello"
CLASS_ID = "{A88CFEBB-78F1-4F72-8207-D538DADE8374}"
EVENT_MIDIERROR = 1
EVENT_COMPLETED = 2

_OK = 0
_E_WRONG_KIND = -10
_E_TIMEOUT = -15
_EMPTY, _BOOLEAN, _INT16, _INT32, _TEXT = range(5)
_TRUE = -1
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
    """The library beside this module's prefix first (an installed prefix or unpacked package
    finds its own), then the system's search by soname."""
    prefix = Path(__file__).resolve().parents[4]  # <prefix>/lib/python3/dist-packages/sonarello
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
        "sonarello_save_settings": (i32, [player, ctypes.POINTER(ctypes.c_char_p)]),
        "sonarello_set_event_callback": (i32, [player, _EventCallback, ctypes.c_void_p]),
        "sonarello_set_wakeup_callback": (i32, [player, _WakeupCallback, ctypes.c_void_p]),
        "sonarello_wait_event": (i32, [player, i32, ctypes.POINTER(_RawEvent)]),
        "sonarello_process_events": (i32, [i32]),
        "sonarello_show_property_pages": (i32, [player]),
        "sonarello_show_about": (i32, [player]),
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
    """The library's version, "3.0.0"."""
    return _lib.sonarello_version(None, None, None).decode()


def _to_raw(value: Value, keep: List[bytes]) -> _RawValue:
    if value is None:
        return _RawValue(_EMPTY, 0, None)
    if isinstance(value, bool):
        return _RawValue(_BOOLEAN, _TRUE if value else 0, None)
    if isinstance(value, int):
        return _RawValue(_INT32, value, None)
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


@dataclass
class Event:
    """One event: its number (EVENT_MIDIERROR, EVENT_COMPLETED), name and arguments. In an
    on_event handler the arguments may be changed: MidiError's are by reference."""

    id: int
    name: str
    args: List[Value] = field(default_factory=list)


class Player:
    """One instance of the component (by default SonarelloLib.Sonarello).

    With `settings` (the text save_settings() gives, "" for none yet) the instance is loaded from
    them; with None it is a new instance with the defaults. Members are attributes:
    `player.FileName = "song.mid"`, `player.Repeat`, `player.MidiPlay()`.
    """

    def __init__(self, class_name: str = PROG_ID, settings: Optional[str] = None) -> None:
        handle = ctypes.c_void_p()
        encoded = None if settings is None else settings.encode("utf-8")
        _check(_lib.sonarello_create(class_name.encode("utf-8"), encoded, ctypes.byref(handle)))
        self.__dict__["_handle"] = handle
        self.__dict__["_callbacks"] = {}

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
        self.put(name, value)

    def get(self, member: Member) -> Value:
        """A property's value, by name or DISPID."""
        result = _RawValue()
        if isinstance(member, str):
            _check(_lib.sonarello_get_by_name(self._handle, member.encode(), ctypes.byref(result)))
        else:
            _check(_lib.sonarello_get(self._handle, member, ctypes.byref(result)))
        return _from_raw(result)

    def put(self, member: Member, value: Value) -> None:
        """Sets a property, by name or DISPID."""
        keep: List[bytes] = []
        raw = _to_raw(value, keep)
        if isinstance(member, str):
            _check(_lib.sonarello_put_by_name(self._handle, member.encode(), ctypes.byref(raw)))
        else:
            _check(_lib.sonarello_put(self._handle, member, ctypes.byref(raw)))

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
            _check(_lib.sonarello_call(self._handle, member, raw, len(args), ctypes.byref(result)))
        return _from_raw(result), [_from_raw(raw[i]) for i in range(len(args))]

    def save_settings(self) -> str:
        """The settings to store, as text."""
        text = ctypes.c_char_p()
        _check(_lib.sonarello_save_settings(self._handle, ctypes.byref(text)))
        return (text.value or b"").decode("utf-8")

    def on_event(self, handler: Optional[Callable[[Event], None]]) -> None:
        """Calls `handler` inside each raise; changes it makes to event.args reach the raiser.
        None removes it. Events also go to the queue that events() reads."""
        if handler is None:
            self._callbacks.pop("event", None)
            _check(_lib.sonarello_set_event_callback(self._handle, _EventCallback(), None))
            return

        def forward(_user, _player, event_id, name, args, argc):
            event = Event(event_id, name.decode(), [_from_raw(args[i]) for i in range(argc)])
            handler(event)
            keep: List[bytes] = []
            for i in range(argc):
                args[i] = _to_raw(event.args[i], keep)
            self._callbacks["texts"] = keep  # read by the library once this returns

        callback = _EventCallback(forward)
        self._callbacks["event"] = callback
        _check(_lib.sonarello_set_event_callback(self._handle, callback, None))

    def on_wakeup(self, handler: Optional[Callable[[], None]]) -> None:
        """Calls `handler` after each event enters the queue (a host with a loop of its own then
        drains it with wait_event(0)). None removes it."""
        callback = _WakeupCallback(lambda _user, _player: handler()) if handler else _WakeupCallback()
        self._callbacks["wakeup"] = callback
        _check(_lib.sonarello_set_wakeup_callback(self._handle, callback, None))

    def wait_event(self, timeout: Optional[float]) -> Optional[Event]:
        """The oldest queued event, letting the component play meanwhile for up to `timeout`
        seconds (None: no limit); None when no event came."""
        raw = _RawEvent()
        milliseconds = -1 if timeout is None else int(timeout * 1000)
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

    def close(self) -> None:
        """Destroys the instance; music it started plays on (call MidiStop first to stop it)."""
        if self._handle:
            _lib.sonarello_destroy(self._handle)
            self.__dict__["_handle"] = ctypes.c_void_p()

    def __enter__(self) -> "Player":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()
