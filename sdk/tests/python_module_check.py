"""The Python module as a script uses it, against an installed prefix: members by name and DISPID,
by-reference arguments changed by a handler, the queue, settings across instances, errors."""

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

    settings = player.save_settings()
    try:
        player.Volume
    except AttributeError as error:
        assert "SONARELLO_E_UNKNOWN_MEMBER" in str(error), error
    else:
        raise AssertionError("an unknown member read")

with sonarello.Player(settings=settings) as again:
    assert (again.FileName, again.PlayFrom, again.Repeat) == ("/music/caf\u00e9.mid", 1500, True)
try:
    again.MidiStop()
except AttributeError as error:
    assert "SONARELLO_E_DESTROYED" in str(error), error
else:
    raise AssertionError("a destroyed instance answered")
print("python module: passed")
