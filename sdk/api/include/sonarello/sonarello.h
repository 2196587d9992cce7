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
#define SONARELLO_VERSION_MINOR 1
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

/* Events of __Sonarello. */
#define SONARELLO_EVENT_MIDIERROR 1 /* ErrorNumber (32-bit, by reference), ErrorMsg (text, by reference) */
#define SONARELLO_EVENT_COMPLETED 2 /* no arguments */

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

/* The library's version; any pointer may be NULL. Returns the text form, "3.1.0". */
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
