/* Sonarello: host the Sonarello music-player component from C, C++ or any language with a C
 * foreign-function interface. C99; no Qt or C++ standard-library type crosses this header.
 *
 * This is the stable face of libsonarello-api.so.3: every 3.x library serves a program built
 * against 3.0. Functions are only ever added (under a new version node), never changed; each
 * one added after 3.0 says which version brought it.
 *
 * Threads. The first call that needs the component (sonarello_create or sonarello_process_events)
 * fixes the instance thread: the thread of the running QApplication when the host has one,
 * otherwise the calling thread, in which the library then creates what it needs. Every call
 * except sonarello_version, sonarello_error_name and sonarello_last_error must be made on that
 * thread; from any other it fails with SONARELLO_E_WRONG_THREAD (as does every call with a handle
 * made before the thread is fixed).
 *
 * Loops. A host without a Qt application gives the component its turn inside
 * sonarello_wait_event and sonarello_process_events: the end of playback and the events only
 * arrive while one of them runs; a host with a loop of its own that is not Qt's calls
 * sonarello_process_events(0) from it every few tens of milliseconds. A host that runs its own
 * QApplication (a Qt or PyQt program) keeps its loop; events arrive in it. Without a display (no
 * DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, or one that does not answer: the library then takes
 * Qt's offscreen platform) the component plays all the same, and the window calls fail with
 * SONARELLO_E_NO_DISPLAY.
 *
 * Events. Each event of an instance first goes to its event callback, if one is set, inside the
 * call or loop turn that raised it; the callback may change the by-reference arguments. It is then
 * put, with those changes, into the instance's queue (the last SONARELLO_QUEUE_LENGTH events are
 * kept), read with sonarello_wait_event; then the wake-up callback, if one is set, is called.
 * Inside either callback a host may call any function on any instance, including
 * sonarello_destroy of the instance that raised the event (see sonarello_destroy), but should
 * not wait: sonarello_process_events, the window calls and sonarello_wait_event on an empty queue
 * fail there with SONARELLO_E_BUSY.
 *
 * Texts are UTF-8 and end with a NUL character. What the library hands out for an instance (the
 * texts of results, saved settings and the SoundFont's path, an event's name, texts and argument array, from
 * sonarello_wait_event or given to the event callback) stays valid until the next call on that
 * instance; what a callback is given stays valid until it returns, whatever it calls meanwhile,
 * and then until the next call on the instance (so do the texts a call writes into the callback's
 * argument array, passed as its by-reference arguments). Copy it to keep it longer. A call reads its
 * arguments before it lets anything go, so a text handed out may be passed straight back. Texts
 * the host passes in are copied; the host keeps them. sonarello_last_error's text lasts until the
 * next failing call on the thread.
 *
 * Failures. Every function that can fail returns SONARELLO_OK (0) or a negative error code; the
 * readable reason is sonarello_last_error(). A call on a destroyed instance fails with
 * SONARELLO_E_DESTROYED, and so does a call with a NULL handle (sonarello_destroy(NULL) too), as it
 * names no live instance either; handles are never reused.
 */
#ifndef SONARELLO_SONARELLO_H
#define SONARELLO_SONARELLO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SONARELLO_VERSION_MAJOR 3
#define SONARELLO_VERSION_MINOR 2
#define SONARELLO_VERSION_PATCH 0

/* The component's identity. */
#define SONARELLO_PROG_ID "SonarelloLib.Sonarello"
#define SONARELLO_CLASS_ID "{A88CFEBB-78F1-4F72-8207-D538DADE8374}"

/* Members of _Sonarello, by DISPID. */
#define SONARELLO_DISPID_FILENAME 0x68030000
#define SONARELLO_DISPID_PLAYTO 0x68030001
#define SONARELLO_DISPID_PLAYFROM 0x68030002
#define SONARELLO_DISPID_REPEAT 0x68030003
#define SONARELLO_DISPID_ENABLED 0x68030004
#define SONARELLO_DISPID_MIDIPLAY 0x60030005
#define SONARELLO_DISPID_MIDISTOP 0x60030007
#define SONARELLO_DISPID_RAISECOMPLETED 0x60030008
#define SONARELLO_DISPID_RAISEERROR 0x60030009
#define SONARELLO_DISPID_ABOUT (-552)

/* Since 3.2: members of _SonarelloPlayback, which the class also implements; reached by the same
 * get, put and call functions, by DISPID or name, and by the typed functions below. */
#define SONARELLO_DISPID_POSITION 0x68040000   /* get: 32-bit, ms reached by this instance's song */
#define SONARELLO_DISPID_LENGTH 0x68040001     /* get: 32-bit, ms of FileName's song */
#define SONARELLO_DISPID_VOLUME 0x68040002     /* get / put: 32-bit, 0 to 100 percent */
#define SONARELLO_DISPID_TEMPO 0x68040003      /* get / put: 32-bit, 25 to 400 percent */
#define SONARELLO_DISPID_LOOPS 0x68040004      /* get / put: 32-bit, -1 or more */
#define SONARELLO_DISPID_TEXTEVENTS 0x68040005 /* get / put: Boolean, raise SONARELLO_EVENT_TEXT */
#define SONARELLO_DISPID_PAUSE 0x60040000      /* method */
#define SONARELLO_DISPID_RESUME 0x60040001     /* method */
#define SONARELLO_DISPID_SEEK 0x60040002       /* method: Milliseconds (32-bit) */
#define SONARELLO_DISPID_SETVOLUME 0x60040003  /* method: Percent, FadeMilliseconds (32-bit) */
#define SONARELLO_DISPID_RENDER 0x60040004     /* method: WavPath (text) */

/* Events of __Sonarello. */
#define SONARELLO_EVENT_MIDIERROR 1 /* ErrorNumber (32-bit, by reference), ErrorMsg (text, by reference) */
#define SONARELLO_EVENT_COMPLETED 2 /* no arguments */
/* Since 3.2, only for an instance whose TextEvents is True: Kind (32-bit, one of the kinds below),
 * Text (text), Milliseconds (32-bit: where the song is), raised as the song reaches it. */
#define SONARELLO_EVENT_TEXT 3

/* Kinds of SONARELLO_EVENT_TEXT. */
#define SONARELLO_TEXT_KIND_LYRIC 1
#define SONARELLO_TEXT_KIND_MARKER 2
#define SONARELLO_TEXT_KIND_TEXT 3

/* Booleans are 16-bit: True has all bits set. */
#define SONARELLO_TRUE (-1)
#define SONARELLO_FALSE 0

/* How many events an instance's queue keeps; older ones are dropped. */
#define SONARELLO_QUEUE_LENGTH 256

/* Error codes. */
#define SONARELLO_OK 0
#define SONARELLO_E_INVALID_ARGUMENT (-1)     /* a null pointer (not the handle), a bad value type or count */
#define SONARELLO_E_DESTROYED (-2)            /* the instance has been destroyed */
#define SONARELLO_E_WRONG_THREAD (-3)         /* called outside the instance thread */
#define SONARELLO_E_NO_APPLICATION (-4)       /* the host's Qt application cannot show widgets */
#define SONARELLO_E_LIBRARY_MISSING (-5)      /* the component's library is absent or does not load */
#define SONARELLO_E_CLASS_NOT_REGISTERED (-6) /* no component library provides the class */
#define SONARELLO_E_INTERFACE_MISSING (-7)    /* the class lacks the interface asked for */
#define SONARELLO_E_SETTINGS (-8)             /* the settings text is malformed or past 1 MiB */
#define SONARELLO_E_UNKNOWN_MEMBER (-9)       /* no member with that DISPID or name */
#define SONARELLO_E_WRONG_KIND (-10)          /* the member is not a property get/put or method */
#define SONARELLO_E_ARGUMENT_COUNT (-11)      /* wrong number of arguments */
#define SONARELLO_E_TYPE_MISMATCH (-12)       /* an argument does not convert to its parameter */
#define SONARELLO_E_NOT_BOUND (-13)           /* described in the type library, no code behind it */
#define SONARELLO_E_FAILED (-14)              /* the component refused the call */
#define SONARELLO_E_TIMEOUT (-15)             /* no event came in time */
#define SONARELLO_E_NO_DISPLAY (-16)          /* a window call without a display */
#define SONARELLO_E_BUSY (-17)                /* a wait or window call inside a callback */

/* Value types. */
#define SONARELLO_EMPTY 0
#define SONARELLO_BOOLEAN 1 /* number is SONARELLO_TRUE or SONARELLO_FALSE */
#define SONARELLO_INT16 2
#define SONARELLO_INT32 3
#define SONARELLO_TEXT 4 /* text */

/* A small tagged value: arguments, results and event arguments. */
typedef struct sonarello_value {
    int32_t type;     /* one of the value types above */
    int32_t number;   /* SONARELLO_BOOLEAN, SONARELLO_INT16, SONARELLO_INT32 */
    const char* text; /* SONARELLO_TEXT; NULL otherwise */
} sonarello_value;

/* An instance of a component. */
typedef struct sonarello_player sonarello_player;

/* One event as the queue gives it; its texts follow the rule for texts above. */
typedef struct sonarello_event {
    int32_t id;                  /* SONARELLO_EVENT_... */
    int32_t argc;                /* number of args */
    const char* name;            /* "MidiError", "Completed" */
    const sonarello_value* args; /* the arguments, with any changes the event callback made */
} sonarello_event;

/* Called inside the raise: `args` may be changed (a new text is copied when the callback returns). */
typedef void (*sonarello_event_callback)(void* user_data, sonarello_player* player, int32_t event_id,
                                         const char* event_name, sonarello_value* args, int32_t argc);
/* Called after an event has entered the queue of `player`. */
typedef void (*sonarello_wakeup_callback)(void* user_data, sonarello_player* player);

/* The library's version; any pointer may be NULL. Returns the text form, "3.2.0". */
const char* sonarello_version(int32_t* major, int32_t* minor, int32_t* patch);
/* The name of an error code, "SONARELLO_E_DESTROYED"; "" for a code that is not one. */
const char* sonarello_error_name(int32_t code);
/* The reason for the last failure on the calling thread. */
const char* sonarello_last_error(void);

/* Creates an instance of `class_name`, a program id (SONARELLO_PROG_ID) or a class id
 * (SONARELLO_CLASS_ID). With `settings` (the text sonarello_save_settings gives, "" for none yet)
 * the instance is loaded from them; with NULL it is a new instance with the defaults. The text
 * holds one `key = value` per line (blank lines are skipped); a value is True or False (in that
 * case), a decimal integer, or a "quoted text" (\" \\ \n \r \0 are its escapes). Any other
 * value, a line without `=`, a key given twice (without regard to case), or a text longer than
 * 1 MiB (1048576 bytes; it is not read) fails with SONARELLO_E_SETTINGS; a value that does not
 * convert to its setting's type (From = "abc") loads as that setting's default. */
int32_t sonarello_create(const char* class_name, const char* settings, sonarello_player** player);
/* Destroys the instance: its window hook goes, the music it started plays on (call MidiStop
 * first to stop it). Later calls with the handle fail with SONARELLO_E_DESTROYED. It is final:
 * once it has returned, inside a callback or not, no callback of the instance runs again, not
 * even for an event being raised at that moment, so the host may free their user data. Inside a
 * callback the instance itself goes once the raise is over. */
int32_t sonarello_destroy(sonarello_player* player);

/* Property get and put, and method calls, by DISPID or by member name (without regard to case).
 * `result` may be NULL. By-reference arguments of a method come back changed in `args`. */
int32_t sonarello_get(sonarello_player* player, int32_t dispid, sonarello_value* result);
int32_t sonarello_put(sonarello_player* player, int32_t dispid, const sonarello_value* value);
int32_t sonarello_call(sonarello_player* player, int32_t dispid, sonarello_value* args, int32_t argc,
                       sonarello_value* result);
int32_t sonarello_get_by_name(sonarello_player* player, const char* name, sonarello_value* result);
int32_t sonarello_put_by_name(sonarello_player* player, const char* name, const sonarello_value* value);
int32_t sonarello_call_by_name(sonarello_player* player, const char* name, sonarello_value* args,
                               int32_t argc, sonarello_value* result);
/* The DISPID of the member `name`. */
int32_t sonarello_dispid_of(sonarello_player* player, const char* name, int32_t* dispid);

/* The settings to store, as text: the host's extent keys, then the component's settings. */
int32_t sonarello_save_settings(sonarello_player* player, const char** text);

/* Since 3.1. The SoundFont file the music plays on: the bank that the last open of the music
 * service chose (by MidiPlay of any instance: one service plays for the whole process), as the
 * path it was opened by; "" before the first open and after one that failed (MidiError 324 when
 * no bank could be loaded). A play refused after a good open (MidiError 305) leaves the bank
 * named: the file is open on it. A class that cannot say fails with SONARELLO_E_INTERFACE_MISSING. */
int32_t sonarello_sound_font(sonarello_player* player, const char** path);

/* Since 3.2: the playback controls. They act on the song only when this instance started it (with
 * MidiPlay); while another instance's song plays they fail with SONARELLO_E_FAILED ("another
 * instance plays the song") and change nothing. While nothing plays, pause, resume and seek fail
 * with SONARELLO_E_FAILED, position gives 0, and volume, tempo and loops are kept for the next
 * MidiPlay, which sends them once it has opened the file. A value out of range fails with
 * SONARELLO_E_INVALID_ARGUMENT, its range in sonarello_last_error(). A refusal of the music
 * service fails with SONARELLO_E_FAILED, its number and text in sonarello_last_error(). */
int32_t sonarello_pause(sonarello_player* player);
/* Goes on from where sonarello_pause left the song. */
int32_t sonarello_resume(sonarello_player* player);
/* The milliseconds the song has reached, playing or paused. */
int32_t sonarello_position(sonarello_player* player, int32_t* ms);
/* Moves the song to `ms` (0 or more, within the file); it goes on playing, or stays paused. */
int32_t sonarello_seek(sonarello_player* player, int32_t ms);
/* The length of FileName's song in milliseconds, read from the file without playing it. */
int32_t sonarello_length(sonarello_player* player, int32_t* ms);
/* Volume `percent` (0 to 100, 100 at first), reached over `fade_ms` milliseconds (0 or more). */
int32_t sonarello_set_volume(sonarello_player* player, int32_t percent, int32_t fade_ms);
/* Tempo `percent` (25 to 400, 100 at first); the pitch is kept. */
int32_t sonarello_set_tempo(sonarello_player* player, int32_t percent);
/* How many times the song's loop section plays at the next MidiPlay: 1 or more, 0 without end;
 * -1 (at first) ignores loop points, and Repeat works as in 3.0. */
int32_t sonarello_set_loops(sonarello_player* player, int32_t count);
/* Whether the instance raises SONARELLO_EVENT_TEXT (False at first). */
int32_t sonarello_set_text_events(sonarello_player* player, int32_t enabled);
/* Writes FileName's song (PlayFrom..PlayTo, tempo, volume, loops: a finite count) to the WAV file
 * `wav_path`, without a sound device; any instance may render at any time, beside a song that plays. */
int32_t sonarello_render(sonarello_player* player, const char* wav_path);
/* The SoundFont every later open of the process tries first, before SONARELLO_SOUNDFONT and
 * Debian's banks; "" goes back to that order. It may be called before the first instance. */
int32_t sonarello_set_sound_font(const char* path);

/* NULL clears a callback. */
int32_t sonarello_set_event_callback(sonarello_player* player, sonarello_event_callback callback,
                                     void* user_data);
int32_t sonarello_set_wakeup_callback(sonarello_player* player, sonarello_wakeup_callback callback,
                                      void* user_data);
/* Takes the oldest queued event of the instance, giving the component its turn for up to
 * `timeout_ms` milliseconds (a negative value: no limit) while the queue is empty.
 * SONARELLO_E_TIMEOUT when none came. */
int32_t sonarello_wait_event(sonarello_player* player, int32_t timeout_ms, sonarello_event* event);
/* Gives the component its turn for `timeout_ms` milliseconds (0: what is pending now; a negative
 * value: no limit, it never returns). As the first call, it fixes the instance thread. */
int32_t sonarello_process_events(int32_t timeout_ms);

/* Modal windows: the property pages (OK, Cancel, Apply) and the About window. The About method
 * called by its DISPID or name is a window call too. */
int32_t sonarello_show_property_pages(sonarello_player* player);
int32_t sonarello_show_about(sonarello_player* player);
/* For Qt hosts: the instance's window, a QWidget* to place in a layout. Once a parent the host
 * gave it has destroyed it, calls on the instance fail with SONARELLO_E_DESTROYED. */
int32_t sonarello_widget(sonarello_player* player, void** widget);

#ifdef __cplusplus
}
#endif

#endif /* SONARELLO_SONARELLO_H */
