// What the pictures cost the intro window: creating it (before it shows, only the pictures' sizes
// are read), its first paint (the background and the first title picture are decoded), and each
// picture's decoding at the standard and at the double density. The last group adds up what
// decoding every picture of the intro at creation would cost, the work that now waits for the
// first draw. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmapCache>
#include <array>

#include "controls/pictures.h"
#include "form4.h"
#include "recording_sound_cue.h"

namespace {

constexpr std::array kIntroPictures{":/game/intro_sfondo.jpg", ":/game/titolo1.gif", ":/game/titolo2.gif",
                                    ":/game/entra.gif",        ":/game/esci.gif",    ":/game/indicatore.ico"};
constexpr std::array kAllPictures{":/game/sfondo.jpg",       ":/game/intro_sfondo.jpg",  ":/game/titolo1.gif",
                                  ":/game/pannello.gif",     ":/game/nuova.gif",         ":/game/freccia.gif",
                                  ":/game/informazioni.ico", ":/component/sonarello.png"};

windows::Form4Services Services(sound::SoundCue& cues) { return {cues, QStringLiteral("/game"), {}, {}}; }

// QPixmap keeps what it decoded from a file by name; each measure starts without it.
void ForgetDecodedPictures(benchmark::State& state) {
    state.PauseTiming();
    QPixmapCache::clear();
    state.ResumeTiming();
}

void BM_IntroCreated(benchmark::State& state) {
    sound::RecordingSoundCue cues;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        ForgetDecodedPictures(state);
        windows::Form4 intro(Services(cues));
        benchmark::DoNotOptimize(&intro);
    }
}
BENCHMARK(BM_IntroCreated)->Unit(benchmark::kMicrosecond);

void BM_IntroCreatedAndFirstPainted(benchmark::State& state) {
    sound::RecordingSoundCue cues;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        ForgetDecodedPictures(state);
        windows::Form4 intro(Services(cues));
        benchmark::DoNotOptimize(intro.grab());
    }
}
BENCHMARK(BM_IntroCreatedAndFirstPainted)->Unit(benchmark::kMicrosecond);

void BM_DecodeEveryIntroPictureAtOnce(benchmark::State& state) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        ForgetDecodedPictures(state);
        for (const char* path : kIntroPictures) {
            benchmark::DoNotOptimize(controls::LoadPicture(QString::fromLatin1(path)).pixmap(1));
        }
        benchmark::DoNotOptimize(controls::LoadPointer(QStringLiteral(":/game/puntatore.cur")));
    }
}
BENCHMARK(BM_DecodeEveryIntroPictureAtOnce)->Unit(benchmark::kMicrosecond);

// Arguments: the picture's index in kAllPictures and the device pixel ratio.
void BM_DecodePicture(benchmark::State& state) {
    const QString path = QString::fromLatin1(kAllPictures.at(static_cast<std::size_t>(state.range(0))));
    const auto ratio = static_cast<qreal>(state.range(1));
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        ForgetDecodedPictures(state);
        benchmark::DoNotOptimize(controls::LoadPicture(path).pixmap(ratio));
    }
    state.SetLabel(path.toStdString() + (ratio > 1 ? " @2x" : ""));
}
BENCHMARK(BM_DecodePicture)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(kAllPictures.size()) - 1, 1), {1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
