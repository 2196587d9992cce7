#pragma once

#include <components/control.h>
#include <sonarello/playback_controls.h>
#include <sonarello/sound_font_in_use.h>

#include <QString>

#include "mod_midi.h"

namespace sonarello {

// The music player control: plays one MIDI file through the playback engine (modMidi), keeps its
// five settings in the host's property store, and keeps a fixed 450 x 390 twip face. Hosts learn
// from it which SoundFont the music plays on, and since 3.2 pause, seek and shape its song.
class Sonarello : public components::Control, public SoundFontInUse, public PlaybackControls {
    Q_OBJECT
    Q_INTERFACES(sonarello::SoundFontInUse sonarello::PlaybackControls)
    Q_PROPERTY(bool Enabled READ Enabled WRITE putEnabled)
    Q_PROPERTY(bool Repeat READ Repeat WRITE putRepeat)
    Q_PROPERTY(int PlayFrom READ PlayFrom WRITE putPlayFrom)
    Q_PROPERTY(int PlayTo READ PlayTo WRITE putPlayTo)
    Q_PROPERTY(QString FileName READ FileName WRITE putFileName)
  public:
    explicit Sonarello(QWidget* parent = nullptr);
    ~Sonarello() override;  // Terminate

    static constexpr int kWidthTwips = 450;
    static constexpr int kHeightTwips = 390;
    static constexpr int kTwipsPerPixel = 15;

    [[nodiscard]] bool Enabled() const;
    // Sets the window's enabled state; False also stops playback.
    void putEnabled(bool enabled);
    [[nodiscard]] bool Repeat() const { return repeat_; }
    // Also takes effect in the engine at the next completion.
    void putRepeat(bool repeat);
    [[nodiscard]] std::int32_t PlayFrom() const { return playFrom_; }
    void putPlayFrom(std::int32_t from);
    [[nodiscard]] std::int32_t PlayTo() const { return playTo_; }
    void putPlayTo(std::int32_t to);
    [[nodiscard]] QString FileName() const { return fileName_; }
    // Stops what this instance plays (under the name it was opened with) and records the new name;
    // plays nothing. Another instance's song plays on.
    void putFileName(const QString& fileName);

    // Both always return 0; device errors arrive as MidiError.
    Q_INVOKABLE std::int32_t MidiPlay();
    Q_INVOKABLE std::int32_t MidiStop();
    Q_INVOKABLE void RaiseCompleted();
    // Raises MidiError; a handler's changes come back through both references.
    Q_INVOKABLE void RaiseError(std::int32_t& ErrNum, QString& ErrMsg);
    // Shows the About window modally; returns when it is closed.
    Q_INVOKABLE void About();

    [[nodiscard]] QString soundFontInUse() const override;

    // The playback controls of 3.2 (_SonarelloPlayback). Pause, Resume, Seek, Position, SetVolume
    // and putTempo act on the song only when this instance started it, and refuse while another
    // instance's song plays; volume, tempo and loops are kept for the next MidiPlay too.
    PlaybackResult Pause();
    PlaybackResult Resume();
    PlaybackResult Seek(std::int32_t milliseconds);
    // 0 while nothing of this instance plays.
    [[nodiscard]] PlaybackResult Position() const;
    // Of FileName's song, read from the file.
    [[nodiscard]] PlaybackResult Length() const;
    PlaybackResult SetVolume(std::int32_t percent, std::int32_t fadeMilliseconds);
    PlaybackResult putTempo(std::int32_t percent);
    // Used from the next MidiPlay.
    PlaybackResult putLoops(std::int32_t count);
    void putTextEvents(bool on) { textEvents_ = on; }
    // FileName's song, PlayFrom..PlayTo, at the kept tempo, volume and (finite) loops.
    [[nodiscard]] PlaybackResult Render(const QString& wavPath) const;
    [[nodiscard]] std::int32_t Volume() const { return volume_; }
    [[nodiscard]] std::int32_t Tempo() const { return tempo_; }
    [[nodiscard]] std::int32_t Loops() const { return loops_; }
    [[nodiscard]] bool TextEvents() const { return textEvents_; }

    [[nodiscard]] const components::InterfaceInfo& playbackInterface() const override;
    PlaybackResult invokePlayback(components::DispId dispId, components::MemberKind kind,
                                  components::Arguments& args) override;
    void useProcessSoundFont(const QString& path) override;

    void InitProperties() override;
    void ReadProperties(const components::PropertyBag& bag) override;
    void WriteProperties(components::PropertyBag& bag) const override;
    void Resize();
    void Paint();
    void Terminate();

    [[nodiscard]] QSize sizeHint() const override;

  protected:
    // Raises Text for the engine's text events of this instance's song, when TextEvents is on.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The one path of every property write: store and the member's own steps, then notify the
    // host with the setting's store key.
    template <typename Steps>
    void writeProperty(const QString& key, Steps storeAndSteps);

    bool repeat_ = false;
    std::int32_t playFrom_ = 0;
    std::int32_t playTo_ = 0;
    QString fileName_;
    std::int32_t volume_ = modMidi::kDefaultVolume;
    std::int32_t tempo_ = modMidi::kDefaultTempo;
    std::int32_t loops_ = modMidi::kNoLoops;
    bool textEvents_ = false;
};

}  // namespace sonarello
