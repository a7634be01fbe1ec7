// The downloads' counts at one moment: the reading waits for the download furthest behind,
// takes the others back to it, and waits no longer than a stall allows.
#include <gtest/gtest.h>

#include "momento_comun.h"

TEST(MomentoComun, LasCuentasSeTomanAlMasAtrasado) {
  MomentoComun m;
  int a = 0, b = 0;  // two downloads, told apart by address
  // Download 1 at 1000 bytes/ms, seen at 100 and then 200 ms; download 2 at 150 ms.
  m.publica(1, &a, 100, 100'000, 0, true);
  m.publica(2, &b, 150, 40'000, 0, true);
  EXPECT_EQ(m.momento(160), 100);
  m.publica(1, &a, 200, 200'000, 0, true);
  m.publica(2, &b, 150, 40'000, 0, true);
  EXPECT_EQ(m.momento(210), 150);
  EXPECT_EQ(m.bytesEn(1, 150), 150'000);  // between its two receives
  EXPECT_EQ(m.bytesEn(2, 150), 40'000);
  // Before its first receive a download had nothing at its request, linearly up to it.
  m.publica(3, &a, 300, 30'000, 200, true);
  EXPECT_EQ(m.bytesEn(3, 250), 15'000);
  EXPECT_EQ(m.bytesEn(3, 150), 0);

  // Download 2 falls silent: the moment waits 250 ms for it, then goes on without it, and
  // its count stands.
  m.publica(1, &a, 400, 400'000, 0, true);
  m.publica(2, &b, 150, 40'000, 0, true);
  EXPECT_EQ(m.momento(420), 170);
  EXPECT_EQ(m.bytesEn(1, 170), 170'000);
  // One that is over or between files holds nothing back; the moment never goes back.
  m.publica(1, &a, 400, 400'000, 0, true);
  m.publica(2, &b, 150, 40'000, 0, false);
  EXPECT_EQ(m.momento(420), 400);
  m.publica(1, &a, 300, 300'000, 0, true);
  EXPECT_EQ(m.momento(430), 400);
  EXPECT_EQ(m.bytesEn(2, 400), 40'000);

  // A new run's download in the same slot starts afresh; so does everything after reinicia().
  int c = 0;
  m.publica(2, &c, 500, 1'000, 450, true);
  EXPECT_EQ(m.bytesEn(2, 460), 200);
  m.reinicia();
  m.publica(1, &c, 50, 1'000, 0, true);
  EXPECT_EQ(m.momento(60), 50);
  EXPECT_EQ(m.bytesEn(1, 50), 1'000);
}
