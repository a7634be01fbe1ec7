// The run's summary for the clipboard and the latency grade.
#include <gtest/gtest.h>

#include "resultado_run.h"
#include "textos.h"

TEST(ResultadoRun, CalificacionEnSusUmbrales) {
  const std::pair<double, const char*> casos[] = {{0, "A+"},  {4.9, "A+"}, {5, "A"},   {29.9, "A"},
                                                  {30, "B"},  {59.9, "B"}, {60, "C"},  {199, "C"},
                                                  {200, "D"}, {399, "D"},  {400, "F"}, {5000, "F"}};
  for (const auto& [aumento, nota] : casos) EXPECT_STREQ(calificacionLatencia(aumento), nota) << aumento;
}

namespace {

ResultadoRun base() {
  ResultadoRun r;
  r.servidor = "Test desde Linode - Londres (Inglaterra)";
  r.fecha = "2026-12-16 05:05";
  r.descargas = 5;
  r.maximaKbps = 48213;
  r.sostenidaKbps = 47311;
  r.reposoMs = 1.4;
  r.cargaMs = 112.6;
  return r;
}

const std::string kCabeza =
    "Zarvel v12 - Test de Velocidad\n"
    "Servidor: Test desde Linode - Londres (Inglaterra)\n"
    "Fecha: 2026-12-16 05:05\n"
    "Descargas simultáneas: 5\n"
    "Velocidad máxima: 48213 Kbps (48 Mbps)\n"
    "Velocidad sostenida: 47311 Kbps (47 Mbps)\n"
    "Latencia en reposo: 1 ms\n";

}  // namespace

TEST(ResultadoRun, Resumen) {
  struct Caso {
    const char* nombre;
    ResultadoRun::Estado estado;
    std::string cola;
  };
  const Caso casos[] = {
      {"completo", ResultadoRun::Estado::Completo,
       "Latencia en carga: 113 ms (+112 ms, calificación C)\nEnlace local: sin medir\n"},
      {"cancelado", ResultadoRun::Estado::Cancelado,
       "Latencia en carga: 113 ms (+112 ms, calificación C)\nEnlace local: sin medir\nEstado: cancelado\n"},
      {"con errores", ResultadoRun::Estado::ConErrores,
       "Latencia en carga: 113 ms (+112 ms, calificación C)\nEnlace local: sin medir\nEstado: con errores\n"},
  };
  for (const auto& c : casos) {
    ResultadoRun r = base();
    r.estado = c.estado;
    EXPECT_EQ(resumenRun(r), kCabeza + c.cola) << c.nombre;
  }
}

TEST(ResultadoRun, FigurasQueFaltan) {
  ResultadoRun r = base();
  r.descargas = 1;
  r.cargaMs = -1;  // a run too short for a probe after the warm-up
  const std::string s = resumenRun(r);
  EXPECT_NE(s.find("Descargas simultáneas: 1\n"), std::string::npos);
  EXPECT_NE(s.find("\nLatencia en carga: sin medir\n"), std::string::npos);
}

TEST(ResultadoRun, AumentoEntreLasCifrasMostradas) {
  // The increase is taken between the two figures as they are shown, so that they add up
  // for their reader; under load below rest (noise on an idle link) it is 0, never negative.
  struct Caso {
    double carga, reposo;
    int64_t aumento;
    const char* texto;
  };
  const Caso casos[] = {
      {1.6, 1.4, 1, "2 ms (+1 ms, calificación A+)"},  // 0.2 ms apart as measured
      {2.4, 0.6, 1, "2 ms (+1 ms, calificación A+)"},  // 1.8 ms apart as measured
      {0.6, 1.4, 0, "1 ms (+0 ms, calificación A+)"},  // both show 1 ms
      {3.4, 4.6, 0, "3 ms (+0 ms, calificación A+)"},  // shown 3 below 5
      {0, 250, 0, "0 ms (+0 ms, calificación A+)"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(aumentoMs(c.carga, c.reposo), c.aumento) << c.carga << " " << c.reposo;
    // The same text on the panel and in the summary.
    const std::string linea = std::string("Latencia en carga: ") + c.texto;
    EXPECT_EQ(textos::latenciaCarga(c.carga, c.reposo), linea);
    ResultadoRun r = base();
    r.cargaMs = c.carga;
    r.reposoMs = c.reposo;
    EXPECT_NE(resumenRun(r).find("\n" + linea + "\n"), std::string::npos) << c.carga << " " << c.reposo;
  }
}

TEST(ResultadoRun, FechaLocal) {
  // A POSIX rule rather than a zone name: it needs no time-zone database.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  EXPECT_EQ(fechaLocal(1797397500), "2026-12-16 06:05");  // 05:05 UTC, winter time: UTC+1
  unsetenv("TZ");
  tzset();
}

TEST(ResultadoRun, TextosDelPanel) {
  // What the information panel shows, measured or not yet.
  const std::pair<std::string, std::string> casos[] = {
      {textos::sostenida(-1), "Sostenida: – Kbps"},
      {textos::sostenida(47311), "Sostenida: 47311 Kbps"},
      {textos::latenciaReposo(-1), "Latencia en reposo: – ms"},
      {textos::latenciaReposo(0.4), "Latencia en reposo: 0 ms"},
      {textos::latenciaCarga(-1, 1.4), "Latencia en carga: – ms"},
      {textos::latenciaCarga(112.6, -1), "Latencia en carga: 113 ms"},
      {textos::latenciaCarga(112.6, 1.4), "Latencia en carga: 113 ms (+112 ms, calificación C)"},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(texto, esperado);
}

TEST(ResultadoRun, ConfianzaYPruebaExtendida) {
  // Each after the line it qualifies; neither before the run has ended or when off.
  ResultadoRun r = base();
  EXPECT_EQ(resumenRun(r).find("Confianza"), std::string::npos);
  EXPECT_EQ(resumenRun(r).find("Prueba extendida"), std::string::npos);
  r.extendida = true;
  r.conConfianza = true;
  r.confianza = Confianza::Alta;
  r.duracionMs = 9960;
  EXPECT_NE(resumenRun(r).find("Descargas simultáneas: 5\nPrueba extendida: sí (10 s como mínimo)\nVelocidad máxima"),
            std::string::npos);
  EXPECT_NE(resumenRun(r).find("Velocidad sostenida: 47311 Kbps (47 Mbps)\nConfianza: alta (medida durante 10,0 s)\n"
                               "Latencia en reposo"),
            std::string::npos);
  r.corta = true;
  r.confianza = Confianza::Baja;
  r.duracionMs = 412;
  EXPECT_NE(resumenRun(r).find("\nConfianza: baja (el test duró 412 ms, demasiado poco para esta conexión: las "
                               "cifras son un mínimo)\n"),
            std::string::npos);
  for (const auto& [ms, texto] : {std::pair<int64_t, const char*>{0, "0 ms"}, {999, "999 ms"}, {1000, "1,0 s"},
                                  {1449, "1,4 s"}, {1450, "1,5 s"}, {61234, "61,2 s"}})
    EXPECT_EQ(segundos(ms), texto) << ms;
}

TEST(ResultadoRun, MensajeDeCierreDeUnRunCorto) {
  // The closing text word for word, then one paragraph on what the figure is worth.
  const std::string cierre = textos::finalizado(612345).texto;
  const std::pair<Mensaje, std::string> casos[] = {
      {textos::finalizadoCorto(612345, 412, false, false, false),
       "\r\rEl test duró 412 ms, muy poco para esta conexión: la cifra es un mínimo.\r(La prueba extendida o las 5 "
       "descargas simultáneas la miden mejor.)"},
      {textos::finalizadoCorto(612345, 1500, false, false, true),
       "\r\rEl test duró 1,5 s, muy poco para esta conexión: la cifra es un mínimo.\r(La prueba extendida la mide "
       "mejor.)"},
      {textos::finalizadoCorto(612345, 1500, false, true, true),
       "\r\rEl test duró 1,5 s, muy poco para esta conexión: la cifra es un mínimo."},
      {textos::finalizadoCorto(612345, 700, true, false, false),
       "\r\rEl test se canceló a los 700 ms, antes de poder medir esta conexión: la cifra es un mínimo."},
  };
  for (const auto& [m, cola] : casos) {
    EXPECT_EQ(m.texto, cierre + cola);
    EXPECT_EQ(m.titulo, textos::finalizado(0).titulo);
  }
}
