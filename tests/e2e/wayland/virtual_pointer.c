/* A pointer for a headless wlroots compositor, for the end-to-end tests. Reads one
 * command a line from standard input and answers "ok" once the compositor has it:
 *   move X Y        the pointer to X, Y on the whole output (its size from the command line)
 *   press BUTTON    a button down (272 left, 273 right), "release BUTTON" up
 *   click BUTTON    down and up
 * Usage: virtual_pointer WIDTH HEIGHT */
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

/* Set by global() while main waits in its first roundtrip. The first seat announced is kept, and
   main goes on without one; a missing manager ends the program. */
static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

/* Called once for each object the compositor announces. Binding version 1 asks for no more than
   any compositor with that interface offers. */
static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

/* Has to exist although it does nothing: libwayland aborts when an event arrives whose listener
   entry is null. */
static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener listener = {global, global_remove};

/* Milliseconds on a clock that is not set back: 12 s and 345678901 ns give 12345. The 32-bit value
   wraps after about 49 days. */
static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: virtual_pointer WIDTH HEIGHT\n");
        return 2;
    }
    const uint32_t width = (uint32_t)atoi(argv[1]), height = (uint32_t)atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    /* Returns once the compositor has handled the registry request, so the globals have been
       announced and a null manager means there is none. */
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "virtual_pointer: the compositor has no virtual pointers\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    printf("ready\n");
    /* Output to a pipe is buffered, so without the flush a waiting test would not see the line. */
    fflush(stdout);
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        unsigned a = 0, b = 0;
        if (sscanf(line, "move %u %u", &a, &b) == 2) {
            /* The position is relative to the extent sent with it: with 1280 by 720, "move 640
               360" is the centre. */
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), a, b, width, height);
        } else if (sscanf(line, "press %u", &a) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), a, WL_POINTER_BUTTON_STATE_PRESSED);
        } else if (sscanf(line, "release %u", &a) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), a, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (sscanf(line, "click %u", &a) == 1) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), a, WL_POINTER_BUTTON_STATE_PRESSED);
            /* Closes the press as an event group of its own; the release gets the frame after the
               branches. */
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), a, WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            printf("error\n");
            fflush(stdout);
            /* Skips the frame and "ok", so a line gets one answer only. */
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        /* Waits until the compositor has handled the requests sent so far, so "ok" is not printed
           too early. */
        wl_display_roundtrip(display);
        printf("ok\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    /* Sends the destroy request and waits for it before the connection closes. */
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
