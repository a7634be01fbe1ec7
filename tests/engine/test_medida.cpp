// Rate and progress maths of a download.
#include <gtest/gtest.h>

#include "medida.h"

struct CasoTasa {
  int64_t bytes, ms, anterior, esperado;
};

class Tasa : public testing::TestWithParam<CasoTasa> {};

TEST_P(Tasa, EsBitsPorMilisegundoTruncado) {
  const auto c = GetParam();
  EXPECT_EQ(tasaKbps(c.bytes, c.ms, c.anterior), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, Tasa,
                         testing::Values(CasoTasa{500, 4, 0, 1000},   // 4000 bits in 4 ms
                                         CasoTasa{999, 1000, 0, 7},   // 7992 div 1000
                                         CasoTasa{1, 1000, 0, 0},     // truncates toward zero
                                         CasoTasa{100, 0, 123, 123},  // no time passed: keep the last rate
                                         CasoTasa{100, -5, 77, 77},   // a clock going back never gives < 0
                                         CasoTasa{int64_t{1} << 40, 1000, 0, (int64_t{1} << 43) / 1000}));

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
