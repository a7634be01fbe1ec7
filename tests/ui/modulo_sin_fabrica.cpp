// A module under the map module's file name that lacks its factory, for the loader's test.
extern "C" __attribute__((visibility("default"))) int zarvel_otra_funcion() {
  return 0;
}
