/* x11_probe.c: what the X tests and make bench need from an X client of their own.
 *
 *   x11_probe shot WINDOW FILE.ppm   the window's pixels as they are on the screen (binary PPM)
 *   x11_probe watch                  watches damage on every new top-level window: prints
 *                                    "ready", then "map WINDOW NS MENU" when one is shown
 *                                    (MENU 1 for an override-redirect window) and
 *                                    "damage WINDOW NS AREA" whenever it is drawn on (NS: the
 *                                    monotonic clock in nanoseconds, AREA: pixels); the line
 *                                    "key KEYSYM [MODIFIER]" on standard input types that key
 *                                    (MODIFIER held, a keysym too) through XTEST and prints
 *                                    "key NS" just before; "point WINDOW" moves the pointer
 *                                    to the window's middle; end of input ends it.
 *   x11_probe clipboard              prints the CLIPBOARD selection's text (UTF8_STRING), as
 *                                    a program pasting it gets it; status 1 when none came
 *   x11_probe close WINDOW           closes the window as a window manager's close button
 *                                    does: through the window manager (_NET_CLOSE_WINDOW)
 *                                    when one runs, else WM_DELETE_WINDOW sent to it directly
 */
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static xcb_connection_t *c;
static xcb_screen_t *screen;

static int shot(xcb_window_t window, const char *path) {
  xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), NULL);
  if (!g) {
    fprintf(stderr, "x11_probe: no window 0x%x\n", window);
    return 1;
  }
  xcb_get_image_reply_t *image = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g->width, g->height, ~0u), NULL);
  if (!image || xcb_get_image_data_length(image) < (int)(g->width * g->height * 4)) {
    fprintf(stderr, "x11_probe: cannot read window 0x%x\n", window);
    return 1;
  }
  const uint8_t *data = xcb_get_image_data(image);
  FILE *out = fopen(path, "wb");
  if (!out) return 1;
  fprintf(out, "P6\n%d %d\n255\n", g->width, g->height);
  for (int i = 0; i < g->width * g->height; ++i) {
    const uint8_t rgb[3] = {data[4 * i + 2], data[4 * i + 1], data[4 * i]};
    fwrite(rgb, 1, 3, out);
  }
  fclose(out);
  free(image);
  free(g);
  return 0;
}

static xcb_keycode_t keycode_of(uint32_t keysym, int *shift) {
  const xcb_setup_t *setup = xcb_get_setup(c);
  xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
      NULL);
  xcb_keycode_t found = 0;
  if (map) {
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    for (int k = 0; !found && k <= setup->max_keycode - setup->min_keycode; ++k)
      for (int i = 0; i < per && i < 2; ++i)
        if (syms[k * per + i] == keysym) {
          found = (xcb_keycode_t)(setup->min_keycode + k);
          *shift = i == 1;
          break;
        }
    free(map);
  }
  return found;
}

/* The key of keysym, with Shift where the keysym needs it and the modifier key `modifier`
 * (a keysym too, 0 for none) held around it. */
static void type_key(uint32_t keysym, uint32_t modifier) {
  int shift = 0, unused = 0;
  const xcb_keycode_t code = keycode_of(keysym, &shift);
  const xcb_keycode_t shift_code = keycode_of(0xffe1, &unused);
  const xcb_keycode_t modifier_code = modifier ? keycode_of(modifier, &unused) : 0;
  if (!code) return;
  printf("key %lld\n", now_ns());
  fflush(stdout);
  if (modifier_code) xcb_test_fake_input(c, XCB_KEY_PRESS, modifier_code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  if (shift) xcb_test_fake_input(c, XCB_KEY_PRESS, shift_code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  if (shift) xcb_test_fake_input(c, XCB_KEY_RELEASE, shift_code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  if (modifier_code) xcb_test_fake_input(c, XCB_KEY_RELEASE, modifier_code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(c);
}

static int watch(void) {
  xcb_query_extension_reply_t const *ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present) {
    fprintf(stderr, "x11_probe: the X server has no DAMAGE\n");
    return 1;
  }
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
  const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &events);
  xcb_flush(c);
  printf("ready\n");
  fflush(stdout);
  char line[256];
  size_t used = 0;
  for (;;) {
    xcb_generic_event_t *event;
    while ((event = xcb_poll_for_event(c))) {
      const uint8_t type = event->response_type & 0x7f;
      /* Damage is watched from the window's creation: a program may draw at once when
       * the window is shown, before a watcher told of the map could ask. */
      if (type == XCB_CREATE_NOTIFY) {
        const xcb_create_notify_event_t *create = (const xcb_create_notify_event_t *)event;
        if (create->parent == screen->root) {
          xcb_damage_create(c, xcb_generate_id(c), create->window,
                            XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
          xcb_flush(c);
        }
      } else if (type == XCB_MAP_NOTIFY) {
        const xcb_map_notify_event_t *map = (const xcb_map_notify_event_t *)event;
        if (map->event == screen->root)
          printf("map 0x%x %lld %d\n", map->window, now_ns(), map->override_redirect);
      } else if (type == ext->first_event + XCB_DAMAGE_NOTIFY) {
        const xcb_damage_notify_event_t *damage = (const xcb_damage_notify_event_t *)event;
        printf("damage 0x%x %lld %d\n", damage->drawable, now_ns(),
               damage->area.width * damage->area.height);
      }
      free(event);
    }
    fflush(stdout);
    if (xcb_connection_has_error(c)) return 1;
    struct pollfd fds[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    poll(fds, 2, -1);
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(0, line + used, sizeof line - 1 - used);
      if (n <= 0) return 0;
      used += (size_t)n;
      char *end;
      while ((end = memchr(line, '\n', used))) {
        *end = '\0';
        if (strncmp(line, "point ", 6) == 0) {
          /* The pointer to the middle of a window: with no window manager the keyboard
           * follows the pointer (PointerRoot) to a program that sets no focus itself. */
          const xcb_window_t window = (xcb_window_t)strtoul(line + 6, NULL, 0);
          xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), NULL);
          if (g) {
            xcb_warp_pointer(c, XCB_NONE, window, 0, 0, 0, 0, (int16_t)(g->width / 2),
                             (int16_t)(g->height / 2));
            free(g);
          }
          xcb_flush(c);
          printf("pointed %lld\n", now_ns());
        } else if (strncmp(line, "key ", 4) == 0) {
          char *rest = NULL;
          const uint32_t keysym = (uint32_t)strtoul(line + 4, &rest, 0);
          type_key(keysym, (uint32_t)strtoul(rest, NULL, 0));
        }
        used -= (size_t)(end + 1 - line);
        memmove(line, end + 1, used);
      }
      if (used == sizeof line - 1) used = 0;
    }
  }
}

static xcb_atom_t atom(const char *name) {
  xcb_intern_atom_reply_t *reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
  const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
  free(reply);
  return value;
}

static int close_window(xcb_window_t window) {
  xcb_get_property_reply_t *check = xcb_get_property_reply(
      c, xcb_get_property(c, 0, screen->root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
      NULL);
  const int managed = check && xcb_get_property_value_length(check) == 4;
  free(check);
  xcb_client_message_event_t message;
  memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  if (managed) {
    message.type = atom("_NET_CLOSE_WINDOW");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 2; /* a pager or a task bar: a user's act */
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   (const char *)&message);
  } else {
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char *)&message);
  }
  xcb_flush(c);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
  return 0;
}

static int print_clipboard(void) {
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, NULL);
  const xcb_atom_t property = atom("X11_PROBE_PASTE");
  xcb_convert_selection(c, window, atom("CLIPBOARD"), atom("UTF8_STRING"), property, XCB_CURRENT_TIME);
  xcb_flush(c);
  const long long deadline = now_ns() + 2000000000LL;
  while (now_ns() < deadline) {
    xcb_generic_event_t *event = xcb_poll_for_event(c);
    if (!event) {
      usleep(1000);
      continue;
    }
    const int notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
    const xcb_atom_t got = notify ? ((xcb_selection_notify_event_t *)event)->property : XCB_ATOM_NONE;
    free(event);
    if (!notify) continue;
    if (got == XCB_ATOM_NONE) return 1;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 1, window, property, XCB_ATOM_ANY, 0, 65536), NULL);
    if (!reply) return 1;
    fwrite(xcb_get_property_value(reply), 1, (size_t)xcb_get_property_value_length(reply), stdout);
    free(reply);
    return 0;
  }
  return 1;
}

int main(int argc, char **argv) {
  int number = 0;
  c = xcb_connect(NULL, &number);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "x11_probe: cannot open the display\n");
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < number; ++i) xcb_screen_next(&it);
  screen = it.data;
  if (argc == 4 && strcmp(argv[1], "shot") == 0) return shot((xcb_window_t)strtoul(argv[2], NULL, 0), argv[3]);
  if (argc == 2 && strcmp(argv[1], "watch") == 0) return watch();
  if (argc == 2 && strcmp(argv[1], "clipboard") == 0) return print_clipboard();
  if (argc == 3 && strcmp(argv[1], "close") == 0) return close_window((xcb_window_t)strtoul(argv[2], NULL, 0));
  fprintf(stderr, "usage: x11_probe shot WINDOW FILE.ppm | watch | clipboard | close WINDOW\n");
  return 2;
}
