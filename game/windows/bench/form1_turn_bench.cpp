// How long the computer's turn takes as the player sees it: from the click on a column button to
// the computer's piece painted in the next waiting phase, leaving out the 500 ms pause (Timer1 is
// ticked by hand). Each iteration plays one whole game from the empty board at one difficulty,
// the player always taking the first column with room; the iteration time is the game's mean
// turn, and max_ms the slowest single turn seen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "form1.h"
#include "recording_music_player.h"
#include "recording_sound_cue.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> PlayOneGame(windows::Form1& form) {
    std::vector<double> turns;
    Clock::time_point clicked{};
    // Each turn runs once the wait has begun dispatching events.
    QTimer nextTurn;
    nextTurn.setSingleShot(true);
    nextTurn.setInterval(0);
    QObject::connect(&nextTurn, &QTimer::timeout, &form, [&] {
        if (clicked != Clock::time_point{}) {
            // The repaint of the computer's piece is pending; make it happen now.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            turns.push_back(std::chrono::duration<double>(Clock::now() - clicked).count());
        }
        const auto column =
            std::find_if(form.Com.begin(), form.Com.end(), [](const auto& b) { return b.isEnabled(); });
        clicked = Clock::now();
        column->click();
        form.Timer1.elapse();
    });
    const auto connection =
        QObject::connect(&form, &windows::Form1::waitingForPlayer, &nextTurn, qOverload<>(&QTimer::start));
    form.Cmdstart.click();
    QObject::disconnect(connection);
    return turns;
}

void BM_ComputerTurn(benchmark::State& state) {
    sound::RecordingSoundCue cues;
    windows::RecordingMusicPlayer music;
    windows::Form1 form({cues, music, QStringLiteral("/bench"), [] {}, [] {}});
    form.show();
    form.Timer1.elapse();
    controls::OptionButton* options[] = {&form.Opt1, &form.Opt2, &form.Op3};
    options[state.range(0)]->select();
    double slowest = 0;
    std::size_t count = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        const std::vector<double> turns = PlayOneGame(form);
        form.Timer4.elapse();
        double sum = 0;
        for (const double turn : turns) {
            sum += turn;
            slowest = std::max(slowest, turn);
        }
        count += turns.size();
        state.SetIterationTime(turns.empty() ? 0 : sum / static_cast<double>(turns.size()));
    }
    state.counters["max_ms"] = slowest * 1000;
    state.counters["turns"] = static_cast<double>(count);
    state.SetLabel(options[state.range(0)]->text().toStdString());
}

BENCHMARK(BM_ComputerTurn)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
