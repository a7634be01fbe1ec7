// Which stored cookies go with a request, and in which order.
#include <gtest/gtest.h>

#include "http/cookies.h"

namespace {
std::string fila(const std::string& dominio, bool sub, const std::string& ruta, bool segura, int64_t expira,
                 const std::string& nombre, const std::string& valor) {
  return dominio + "\t" + (sub ? "TRUE" : "FALSE") + "\t" + ruta + "\t" + (segura ? "TRUE" : "FALSE") + "\t" +
         std::to_string(expira) + "\t" + nombre + "\t" + valor;
}
}  // namespace

TEST(Cookies, SeleccionYOrden) {
  const int64_t ahora = 1'700'000'000;
  const std::vector<std::string> store = {
      fila("files.example.test", false, "/", false, 0, "a", "1"),
      fila(".example.test", true, "/", false, 0, "b", "2"),
      fila("files.example.test", false, "/speed-test", false, 0, "larga", "3"),
      fila("files.example.test", false, "/otra", false, 0, "otra", "4"),
      fila("files.example.test", false, "/", true, 0, "segura", "5"),
      fila("files.example.test", false, "/", false, ahora - 1, "caducada", "6"),
      fila("files.example.test", false, "/", false, ahora + 100, "viva", "7"),
      fila("other.test", false, "/", false, 0, "ajena", "8"),
      fila("#HttpOnly_files.example.test", false, "/", false, 0, "h", "9"),
      fila("example.test", false, "/", false, 0, "soloapex", "10"),
      fila("files.example.test", false, "/speed", false, 0, "prefijo", "11"),
  };
  // Longest path first; apex-only, other path, other host, expired and (on http) secure
  // cookies stay home; "/speed" is not a path prefix of "/speed-test/...".
  EXPECT_EQ(lineaCookie(store, {"files.example.test", "/speed-test/download.bin", false}, ahora),
            "larga=3; a=1; b=2; viva=7; h=9");
  EXPECT_EQ(lineaCookie(store, {"files.example.test", "/x", true}, ahora), "a=1; b=2; segura=5; viva=7; h=9");
  EXPECT_EQ(lineaCookie(store, {"nothing.test", "/", false}, ahora), "");
}
