/* A Sonarello host in C: plays the MIDI file named on its command line (or, without one, the file
 * its saved settings name), prints "Completed" or "MidiError N: text" and keeps its settings. */
#include <sonarello/sonarello.h>
#include <stdio.h>

static const char* const settings_file = "sonarello-player.settings";

int main(int argc, char** argv) {
    char settings[4096] = "";
    FILE* file = fopen(settings_file, "r");
    if (file != NULL) {
        settings[fread(settings, 1, sizeof settings - 1, file)] = '\0';
        fclose(file);
    }
    sonarello_player* player = NULL;
    if (sonarello_create(SONARELLO_PROG_ID, settings, &player) != SONARELLO_OK) {
        fprintf(stderr, "%s\n", sonarello_last_error());
        return 1;
    }
    if (argc > 1) {
        const sonarello_value name = {SONARELLO_TEXT, 0, argv[1]};
        sonarello_put(player, SONARELLO_DISPID_FILENAME, &name);
    }
    const char* saved = NULL;
    if (sonarello_save_settings(player, &saved) == SONARELLO_OK &&
        (file = fopen(settings_file, "w")) != NULL) {
        fputs(saved, file);
        fclose(file);
    }
    /* With no file, MidiPlay raises nothing: there would be no end to wait for. */
    sonarello_value file_name = {SONARELLO_EMPTY, 0, NULL};
    if (sonarello_get(player, SONARELLO_DISPID_FILENAME, &file_name) != SONARELLO_OK ||
        file_name.text[0] == '\0') {
        fputs("no MIDI file to play: name one\n", stderr);
        sonarello_destroy(player);
        return 1;
    }
    sonarello_call(player, SONARELLO_DISPID_MIDIPLAY, NULL, 0, NULL);
    int status = 1;
    sonarello_event event;
    int32_t waited = SONARELLO_OK;
    /* A song may last longer than any one wait: wait a second at a time until it ends. */
    while (status == 1 && ((waited = sonarello_wait_event(player, 1000, &event)) == SONARELLO_OK ||
                           waited == SONARELLO_E_TIMEOUT)) {
        if (waited == SONARELLO_E_TIMEOUT) {
            continue;
        }
        if (event.id == SONARELLO_EVENT_COMPLETED) {
            puts("Completed");
            status = 0;
        } else if (event.id == SONARELLO_EVENT_MIDIERROR) {
            printf("MidiError %d: %s\n", (int)event.args[0].number, event.args[1].text);
            status = 2;
        }
    }
    sonarello_destroy(player);
    return status;
}
