#pragma once

#include <components/component_loader.h>
#include <components/control_site.h>
#include <components/property_page.h>

#include <QHash>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

// Runs sonarello-host scripts: one command per line, one output line per result, event and
// notification. Commands:
//   create NAME_OR_CLSID [SETTINGS_FILE]   new instance (InitProperties) or from stored settings
//   put MEMBER VALUE                        MEMBER: a name, or a DISPID in decimal or 0x hex
//   get MEMBER                              prints "value MEMBER = VALUE"
//   call MEMBER [ARGUMENT ...]              prints "result MEMBER = VALUE" (Empty for none)
//   wait EVENT MILLISECONDS                 processes events until EVENT is raised, or prints "timeout EVENT"
//   sleep MILLISECONDS                      processes events for that long
//   save SETTINGS_FILE                      the host's extent keys and the control's settings
//   destroy
//   page NAME                               opens the control's property dialog on its page NAME
//   page-set CONTROL "TEXT"                 types TEXT into the page's text box CONTROL
//   page-click CONTROL                      clicks the page's button CONTROL
//   page-get CONTROL                        prints "value CONTROL = "TEXT"" (a text box, button or label)
//   page-apply                              the dialog's Apply; an error when the page is not marked changed
//   page-close                              closes the dialog, destroying its pages
//   soundfont                               prints "soundfont "PATH"": the SoundFont file that the
//                                           last open of the control's file plays on, or
//                                           "soundfont none" (no open yet, or it failed)
//   soundfont FILE                          the SoundFont every later open of the process tries first
//   pause, resume                           the control's own song (3.2)
//   position                                prints "position MS": where the control's song is
//   seek MS                                 moves the control's song to MS
//   length                                  prints "length MS": FileName's song, without playing
//   volume PERCENT [FADE_MS]                the volume, reached over FADE_MS (0 at once)
//   tempo PERCENT                           the tempo (25 to 400), pitch kept
//   loops N                                 times the loop section plays at the next play
//   render FILE                             writes FileName's song to the WAV file FILE
// VALUE and ARGUMENT are an integer, True, False or "quoted text"; SETTINGS_FILE is "quoted text" or
// one word. A settings file holds one "KEY = VALUE" line for each setting. Events print "event NAME" with
// their arguments ("event MidiError 263 text", text up to its first NUL); notifications print
// "changed KEY"; a failed line prints "error REASON" and the script goes on. Blank lines and lines
// starting with # are skipped. An event raised since the last wait for it satisfies the next wait
// at once, so a wait placed after the call that raised it still sees it. A line longer than
// kMaxLineBytes fails unread, with its number; a settings file that is not a regular file is
// neither read nor replaced.
class ScriptInterpreter {
  public:
    using Output = std::function<void(const QString& line)>;

    // Controls are created as children of `controlParent` (none in script mode).
    ScriptInterpreter(components::ComponentLoader& loader, Output output, QWidget* controlParent = nullptr);
    ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter&) = delete;
    ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;

    // Runs every line of UTF-8 text; false when any line failed.
    bool run(QIODevice& input);
    // Runs one line; false (after printing the error) when it failed.
    bool execute(QStringView line);

    // The current control's site, or null before create and after destroy.
    [[nodiscard]] components::ControlSite* site() const { return site_.get(); }

    // Longest wait or sleep a script may ask for.
    static constexpr int kMaxMilliseconds = 10 * 60 * 1000;
    // Longest script line, newline not counted: commands are short, and a longer line is not a script's.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

  private:
    struct Failure {
        QString reason;
    };
    using Tokens = QStringList;

    std::optional<Failure> create(const Tokens& tokens);
    std::optional<Failure> put(const Tokens& tokens);
    std::optional<Failure> get(const Tokens& tokens);
    std::optional<Failure> call(const Tokens& tokens);
    std::optional<Failure> wait(const Tokens& tokens);
    std::optional<Failure> sleep(const Tokens& tokens);
    std::optional<Failure> save(const Tokens& tokens);
    std::optional<Failure> destroy(const Tokens& tokens);
    std::optional<Failure> page(const Tokens& tokens);
    std::optional<Failure> pageSet(const Tokens& tokens);
    std::optional<Failure> pageClick(const Tokens& tokens);
    std::optional<Failure> pageGet(const Tokens& tokens);
    std::optional<Failure> pageApply(const Tokens& tokens);
    std::optional<Failure> pageClose(const Tokens& tokens);
    std::optional<Failure> soundFont(const Tokens& tokens);
    std::optional<Failure> chooseSoundFont(const Tokens& tokens);
    std::optional<Failure> pause(const Tokens& tokens);
    std::optional<Failure> resume(const Tokens& tokens);
    std::optional<Failure> position(const Tokens& tokens);
    std::optional<Failure> seek(const Tokens& tokens);
    std::optional<Failure> length(const Tokens& tokens);
    std::optional<Failure> volume(const Tokens& tokens);
    std::optional<Failure> tempo(const Tokens& tokens);
    std::optional<Failure> loops(const Tokens& tokens);
    std::optional<Failure> render(const Tokens& tokens);
    // Runs a member of the control's playback interface (3.2); its value in `value`.
    std::optional<Failure> playback(components::DispId dispId, components::MemberKind kind,
                                    components::Arguments args, components::Variant* value = nullptr);
    // A 32-bit get of the playback interface, printed as "WORD MS" (the commands position, length).
    std::optional<Failure> printNumber(const Tokens& tokens, components::DispId dispId, const QString& word);
    // The child `name` of the open page, of type T; nullptr with `reason` set when there is none.
    template <typename T>
    T* pageChild(const QString& name, QString& reason) const;

    std::optional<components::DispId> memberId(const QString& member, QString& reason) const;
    void onEvent(components::DispId dispId, const components::Arguments& args);

    components::ComponentLoader& loader_;
    Output output_;
    QWidget* controlParent_;
    std::unique_ptr<components::ControlSite> site_;
    // Declared after the site, so its pages go before the control they edit.
    std::unique_ptr<components::PropertyPageDialog> pageDialog_;
    QPointer<components::PropertyPage> page_;
    QHash<QString, int> pendingEvents_;  // by lower-case name
};

// The command list above, for --help.
QString scriptCommandsHelp();

// Splits a script line into words; a "quoted text" word keeps its quotes and escapes. Nothing
// for an unterminated quote.
std::optional<QStringList> tokenize(QStringView line);
