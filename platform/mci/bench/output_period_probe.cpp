// Plays a sustained organ chord through FluidSynth's PulseAudio driver at the period size and count
// given, for a few seconds, and prints the processor time the process took: what a period costs.
// output_period_figures.py runs it against a private sound server and reads the rest there.
#include <fluidsynth.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: output_period_probe BANK PERIOD_FRAMES PERIODS SECONDS\n");
        return 2;
    }
    constexpr int kOrgan = 19;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setstr(settings, "audio.driver", "pulseaudio");
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setint(settings, "audio.period-size", std::atoi(argv[2]));
    fluid_settings_setint(settings, "audio.periods", std::atoi(argv[3]));
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth == nullptr || fluid_synth_sfload(synth, argv[1], 1) == FLUID_FAILED) {
        std::fprintf(stderr, "no synthesizer or bank\n");
        return 1;
    }
    fluid_synth_program_change(synth, 0, kOrgan);
    for (const int key : {48, 55, 60, 64, 67}) {
        fluid_synth_noteon(synth, 0, key, 100);
    }
    const double before = processorSeconds();
    fluid_audio_driver_t* driver = new_fluid_audio_driver(settings, synth);
    if (driver == nullptr) {
        std::fprintf(stderr, "no driver\n");
        return 1;
    }
    const double seconds = std::atof(argv[4]);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    delete_fluid_audio_driver(driver);
    std::printf("cpu_percent %.2f\n", 100.0 * (processorSeconds() - before) / seconds);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return 0;
}
