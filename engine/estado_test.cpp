#include "estado_test.h"

#include <stdexcept>

#include "descarga.h"
#include "marcas_run.h"
#include "sonda_latencia.h"

EstadoTest::EstadoTest() : descripciontest(kSinServidor) {}

EstadoTest::~EstadoTest() = default;

std::unique_ptr<Descarga>& EstadoTest::descarga(int n) {
  switch (n) {
    case 1:
      return descarga1;
    case 2:
      return descarga2;
    case 3:
      return descarga3;
    case 4:
      return descarga4;
    case 5:
      return descarga5;
  }
  throw std::out_of_range("worker slot");
}
