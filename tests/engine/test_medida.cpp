// Live rate and progress maths of a download.
#include <gtest/gtest.h>

#include "medida.h"

struct CasoTasa {
  int64_t bytes, ms, esperado;
};

class Tasa : public testing::TestWithParam<CasoTasa> {};

TEST_P(Tasa, EsBitsPorMilisegundoTrasLaBaseMinima) {
  const auto c = GetParam();
  EXPECT_EQ(tasaEnVivoKbps(c.bytes, c.ms), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, Tasa,
                         testing::Values(CasoTasa{262144, 2, 0},       // a token bucket's burst: no rate yet
                                         CasoTasa{3'000'000, 249, 0},  // just below the base
                                         CasoTasa{3'000'000, 250, 96000},  // at the base
                                         CasoTasa{999, 1000, 7},           // 7992 div 1000
                                         CasoTasa{1, 1000, 0},             // truncates toward zero
                                         CasoTasa{100, 0, 0},              // no time passed
                                         CasoTasa{100, -5, 0},  // a clock going back never gives < 0
                                         CasoTasa{int64_t{1} << 40, 1000, (int64_t{1} << 43) / 1000}));

struct CasoProgreso {
  int64_t bytes, tam, esperado;
};

class Progreso : public testing::TestWithParam<CasoProgreso> {};

TEST_P(Progreso, EsPorcentajeSinRecortar) {
  const auto c = GetParam();
  EXPECT_EQ(porcentaje(c.bytes, c.tam), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, Progreso,
                         testing::Values(CasoProgreso{50, 100, 50}, CasoProgreso{1, 3, 33},
                                         CasoProgreso{150, 100, 150},  // longer than announced
                                         CasoProgreso{10, 0, 0},       // announced empty
                                         CasoProgreso{10, -1, 0}));    // no size announced
