/* A calling application written in C: it keeps a drawing of the vector kernel and
 * opens three of the library's dialogs over it, printing what each one gave back.
 * script.cpp, its test script, answers the dialogs with the robot. */
#include <stdio.h>
#include <string.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include "script.h"

/* UTF-16 to the terminal; the names here are ASCII. */
static void print_text(const char16_t* s) {
  for (; *s; ++s) putchar(*s < 128 ? (char)*s : '?');
}

static void print_layers(const DrawingHandle* drawing) {
  LayerHandle active;
  LayerInfo info;
  int32_t n = vk_layer_count(drawing);
  int32_t active_ok = vk_get_active_layer(drawing, &active) == RC_SUCCESS;
  for (int32_t i = 0; i < n; ++i) {
    LayerHandle h;
    vk_layer_at(drawing, i, &h);
    vk_get_layer_info(drawing, &h, &info);
    printf("  layer %d: ", (int)i);
    print_text(info.name);
    printf("%s%s\n", info.visible ? " visible" : "",
           active_ok && memcmp(&h, &active, sizeof h) == 0 ? " active" : "");
  }
}

int main(void) {
  DrawingHandle drawing;
  if (vk_init_drawing(&drawing) != RC_SUCCESS || vk_make_sample_drawing(&drawing, 0) != RC_SUCCESS)
    return 1;
  script_start();

  /* Rotate: the caller's amount starts the dialog and receives the result. */
  Point3 amount;
  vk_get_rotation(&drawing, &amount);
  int32_t rc = Zor_VecDlgRotate(0, &drawing, &amount, NULL, DLGF_APPLY, NULL, NULL);
  Point3 now;
  vk_get_rotation(&drawing, &now);
  printf("Zor_VecDlgRotate: %d, amount %g %g %g, drawing %g %g %g\n", (int)rc, amount.x, amount.y,
         amount.z, now.x, now.y, now.z);

  /* A new layer, made active, refused while its name is taken. */
  LayerInfo layer;
  memset(&layer, 0, sizeof layer);
  layer.size = sizeof layer;
  layer.visible = 1;
  LayerHandle added;
  int32_t active = 1;
  rc = Zor_VecDlgNewLayer(0, &drawing, &layer, &added, &active, DLGF_APPLY | DLGF_UNIQUE_NAME, NULL,
                          NULL);
  printf("Zor_VecDlgNewLayer: %d, name \"", (int)rc);
  print_text(layer.name);
  printf("\", active %d\n", (int)active);
  print_layers(&drawing);

  /* Hit test options, cancelled: the record keeps its values. */
  HitTestOptions options;
  vk_get_hit_test_options(&drawing, &options);
  rc = Zor_VecDlgHitTest(0, &drawing, &options, DLGF_APPLY, NULL, NULL);
  printf("Zor_VecDlgHitTest: %d%s, distance %d\n", (int)rc,
         rc == RC_USER_ABORT ? " (cancelled)" : "", (int)options.hitDistance);

  vk_free_drawing(&drawing);
  return script_failures() == 0 ? 0 : 1;
}
