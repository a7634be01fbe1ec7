#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "catalogo.h"
#include "estado_test.h"

namespace {

std::string_view hostDe(std::string_view url) {
  const size_t inicio = url.find("://") + 3;
  return url.substr(inicio, url.find('/', inicio) - inicio);
}

std::string_view rutaDe(std::string_view url) {
  return url.substr(url.find('/', url.find("://") + 3));
}

TEST(Catalogo, EachRowHasItsOwnHostAndOnlyRowZeroUsesTls) {
  std::set<std::string_view> hosts;
  for (int i = 0; i < kNumServidores; ++i) {
    const std::string_view url = servidores[static_cast<size_t>(i)].url;
    SCOPED_TRACE(std::string(url));
    EXPECT_TRUE(url.starts_with(i == 0 ? "https://" : "http://"));
    const std::string_view host = hostDe(url);
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(host.find(':'), std::string_view::npos) << "no port";
    EXPECT_EQ(url.find_first_of("?#"), std::string_view::npos) << "no query or fragment";
    hosts.insert(host);
  }
  EXPECT_EQ(hosts.size(), static_cast<size_t>(kNumServidores));
}

TEST(Catalogo, PathsFollowTheOperatorsFiles) {
  const std::string_view jpg = "/speedtest/random4000x4000.jpg";
  for (int i : {1, 9, 10, 11, 12, 14, 15, 16, 17})
    EXPECT_EQ(rutaDe(servidores[static_cast<size_t>(i)].url), jpg);
  for (int i : {2, 3, 13}) EXPECT_EQ(rutaDe(servidores[static_cast<size_t>(i)].url), "/100MB.zip");
  EXPECT_EQ(rutaDe(servidores[0].url), "/speed-test/download.bin");
  EXPECT_EQ(rutaDe(servidores[4].url), "/100MB-frankfurt.bin");
  EXPECT_EQ(rutaDe(servidores[6].url), "/files/100Mio.dat");
  EXPECT_EQ(rutaDe(servidores[8].url),
            "/Windows/452.06/452.06-desktop-win10-64bit-international-dch-whql.exe");
}

TEST(Catalogo, CaptionsHaveOneBreakAndInfoWindowsUseCrLf) {
  for (const Servidor& s : servidores) {
    SCOPED_TRACE(std::string(s.descripcion));
    EXPECT_EQ(std::count(s.rotulo.begin(), s.rotulo.end(), '\r'), 1);
    EXPECT_EQ(std::count(s.rotulo.begin(), s.rotulo.end(), '\n'), 0);
    EXPECT_TRUE(s.rotulo.starts_with("Utilizar test de velocidad seleccionado\r"));
    // Every line break of the HTML is CR LF: no bare CR, no bare LF.
    EXPECT_EQ(std::count(s.infohtml.begin(), s.infohtml.end(), '\r'), 2);
    EXPECT_EQ(std::count(s.infohtml.begin(), s.infohtml.end(), '\n'), 2);
    EXPECT_NE(s.infohtml.find("<br>\r\n"), std::string_view::npos);
    // Accented letters are precomposed: no combining marks (U+0300..U+036F start with CC or CD).
    for (std::string_view t : {s.descripcion, s.rotulo, s.infohtml}) {
      EXPECT_EQ(t.find("\xcc"), std::string_view::npos);
      EXPECT_EQ(t.find("\xcd"), std::string_view::npos);
    }
  }
}

TEST(Catalogo, CaptionsAreWordedOnTheirOwn) {
  struct Caso {
    int indice;
    std::string_view descripcion, segundaLinea;
  };
  const Caso casos[] = {
      {0, "Test desde Malvedo (Madrid)", "Test desde Malvedo (Madrid- España)"},
      {1, "Test desde Vodafone (Madrid - España)", "Test desde Vodafone (Madrid-España)"},
      {8, "Test desde Pelmira (California, EEUU)", "Test desde Pelmira - (California - EEUU)"},
      {13, "Test desde Tele 2 (Suecia)", "Test desde Tele 2 (Suecia)"},
      {17, "Test desde Orange (Casablanca - Marruecos)", "Test desde Orange (Casablanca - Marruecos)"},
  };
  for (const Caso& c : casos) {
    const Servidor& s = servidores[static_cast<size_t>(c.indice)];
    EXPECT_EQ(s.descripcion, c.descripcion);
    EXPECT_EQ(s.rotulo.substr(s.rotulo.find('\r') + 1), c.segundaLinea);
  }
  for (int i = 0; i < kNumServidores; ++i) {
    if (i == 0 || i == 1 || i == 8) continue;
    const Servidor& s = servidores[static_cast<size_t>(i)];
    EXPECT_EQ(s.rotulo.substr(s.rotulo.find('\r') + 1), s.descripcion) << i;
  }
  EXPECT_TRUE(servidores[13].infohtml.starts_with("<h2><b>Test desde Tele2</b></h2>"));
}

TEST(Catalogo, PositionsKeepTheirDigits) {
  EXPECT_EQ(servidores[0].latitud, 40.416729);
  EXPECT_EQ(servidores[0].longitud, -3.703339);
  EXPECT_EQ(servidores[14].latitud, 43.37527408169159);
  EXPECT_EQ(servidores[14].longitud, 17.3980810723999);
  EXPECT_EQ(servidores[8].longitud, -119.7026673);
}

TEST(Catalogo, ConfirmLookupAppliesOnlyRealRows) {
  EstadoTest estado;
  EXPECT_FALSE(confirmaServidor(estado, -1));
  EXPECT_EQ(estado.urltest, "");
  EXPECT_EQ(estado.descripciontest, kSinServidor);
  EXPECT_EQ(estado.servidorconfirmado, -1);

  EXPECT_TRUE(confirmaServidor(estado, 0));
  EXPECT_EQ(estado.urltest, servidores[0].url);
  EXPECT_EQ(estado.descripciontest, "Test desde Malvedo (Madrid)");
  EXPECT_EQ(estado.servidorconfirmado, 0);

  // An index without a row keeps the earlier confirmation whole.
  EXPECT_FALSE(confirmaServidor(estado, 18));
  EXPECT_EQ(estado.urltest, servidores[0].url);
  EXPECT_EQ(estado.servidorconfirmado, 0);

  EXPECT_TRUE(confirmaServidor(estado, 17));
  EXPECT_EQ(estado.urltest, servidores[17].url);
  EXPECT_EQ(estado.descripciontest, "Test desde Orange (Casablanca - Marruecos)");
  EXPECT_EQ(estado.servidorconfirmado, 17);
}

TEST(Catalogo, CaptionLookup) {
  for (int i : {-1, 18, 1000}) EXPECT_EQ(rotuloServidor(i), nullptr);
  ASSERT_NE(rotuloServidor(0), nullptr);
  EXPECT_EQ(*rotuloServidor(0),
            "Utilizar test de velocidad seleccionado\rTest desde Malvedo (Madrid- España)");
  EXPECT_EQ(*rotuloServidor(7),
            "Utilizar test de velocidad seleccionado\rTest desde XS4ALL - Amsterdam (Holanda)");
}

}  // namespace
