#include "catalogo.h"

#include "estado_test.h"

// Hosts: each operator's own speed-test host for that place; one host per row, even where
// one operator has two rows, so that a row never stands in for another.
const std::array<Servidor, kNumServidores> servidores = {{
    {"https://speedtest.malvedo.es/speed-test/download.bin", "Test desde Malvedo (Madrid)",
     "Utilizar test de velocidad seleccionado\rTest desde Malvedo (Madrid- España)", 40.416729, -3.703339,
     "<h2><b>Test de Malvedo</b></h2><p><br>\r\nTest desde el servidor de Malvedo<br>\r\n"
     "localizado en Madrid, España.</p>"},
    {"http://speedtest-mad.vodafone.es/speedtest/random4000x4000.jpg",
     "Test desde Vodafone (Madrid - España)",
     "Utilizar test de velocidad seleccionado\rTest desde Vodafone (Madrid-España)", 40.450994, -3.602472,
     "<h2><b>Test de Vodafone</b></h2><p><br>\r\nTest desde el servidor de Vodafone<br>\r\n"
     "localizado en Madrid, España.</p>"},
    {"http://speedtest.quorvane.co.uk/100MB.zip", "Test desde Quorvane (Londres)",
     "Utilizar test de velocidad seleccionado\rTest desde Quorvane (Londres)", 51.509865, -0.118092,
     "<h2><b>Test desde Quorvane</b></h2><p><br>\r\nTest desde el servidor de Quorvane<br>\r\n"
     "localizado en Londres, Reino Unido.</p>"},
    {"http://dus.speedtest.tele2.net/100MB.zip", "Test desde Tele2 - Düsseldorf (Alemania)",
     "Utilizar test de velocidad seleccionado\rTest desde Tele2 - Düsseldorf (Alemania)", 51.1874, 6.86733,
     "<h2><b>Test de Tele2</b></h2><p><br>\r\nTest desde el servidor de Tele2<br>\r\n"
     "localizado en Düsseldorf, Alemania.</p>"},
    {"http://speedtest.frankfurt.linode.com/100MB-frankfurt.bin", "Test desde Linode - Frankfurt (Alemania)",
     "Utilizar test de velocidad seleccionado\rTest desde Linode - Frankfurt (Alemania)", 50.110924, 8.682127,
     "<h2><b>Test desde Linode</b></h2><p><br>\r\nTest desde el servidor de Linode<br>\r\n"
     "localizado en Frankfurt, Alemania.</p>"},
    {"http://speedtest.london.linode.com/100MB-london.bin", "Test desde Linode - Londres (Inglaterra)",
     "Utilizar test de velocidad seleccionado\rTest desde Linode - Londres (Inglaterra)", 51.50015, -0.12624,
     "<h2><b>Test desde Linode</b></h2><p><br>\r\nTest desde el servidor de Linode<br>\r\n"
     "localizado en Londres, Reino Unido.</p>"},
    {"http://proof.ovh.net/files/100Mio.dat", "Test desde OVH - Paris (Francia)",
     "Utilizar test de velocidad seleccionado\rTest desde OVH - Paris (Francia)", 48.85689, 2.35085,
     "<h2><b>Test desde OVH</b></h2><p><br>\r\nTest desde el servidor de OVH<br>\r\n"
     "localizado en París, Francia.</p>"},
    {"http://download.xs4all.nl/test/100MiB.bin", "Test desde XS4ALL - Amsterdam (Holanda)",
     "Utilizar test de velocidad seleccionado\rTest desde XS4ALL - Amsterdam (Holanda)", 52.370216, 4.895168,
     "<h2><b>Test desde XS4ALL</b></h2><p><br>\r\nTest desde el servidor de XS4ALL<br>\r\n"
     "localizado en Amsterdam, Holanda.</p>"},
    {"http://us.download.nvidia.com/Windows/452.06/452.06-desktop-win10-64bit-international-dch-whql.exe",
     "Test desde Pelmira (California, EEUU)",
     "Utilizar test de velocidad seleccionado\rTest desde Pelmira - (California - EEUU)", 34.422132,
     -119.7026673,
     "<h2><b>Test desde NVIDIA</b></h2><p><br>\r\nTest desde el servidor de NVIDIA<br>\r\n"
     "localizado en Santa Bárbara, California, EEUU.</p>"},
    {"http://speedtest-mad.orange.es/speedtest/random4000x4000.jpg", "Test desde Orange (Madrid - España)",
     "Utilizar test de velocidad seleccionado\rTest desde Orange (Madrid - España)", 40.460805, -3.6826218,
     "<h2><b>Test desde Orange</b></h2><p><br>\r\nTest desde el servidor de Orange<br>\r\n"
     "localizado en Madrid, España.</p>"},
    {"http://speedtest.masmovil.es/speedtest/random4000x4000.jpg", "Test desde MásMovil (Madrid - España)",
     "Utilizar test de velocidad seleccionado\rTest desde MásMovil (Madrid - España)", 40.5290615, -3.7056655,
     "<h2><b>Test desde MásMóvil</b></h2><p><br>\r\nTest desde el servidor de MásMóvil<br>\r\n"
     "localizado en Madrid, España.</p>"},
    {"http://speedtest.unidata.it/speedtest/random4000x4000.jpg", "Test desde Unidata (Roma - Italia)",
     "Utilizar test de velocidad seleccionado\rTest desde Unidata (Roma - Italia)", 42.0505462, 12.341707,
     "<h2><b>Test desde Unidata</b></h2><p><br>\r\nTest desde el servidor de Unidata<br>\r\n"
     "localizado en Roma, Italia.</p>"},
    {"http://speedtest-vlc.vodafone.es/speedtest/random4000x4000.jpg",
     "Test desde Vodafone (Valencia - España)",
     "Utilizar test de velocidad seleccionado\rTest desde Vodafone (Valencia - España)", 39.5073225,
     -0.4315448,
     "<h2><b>Test desde Vodafone</b></h2><p><br>\r\nTest desde el servidor de Vodafone<br>\r\n"
     "localizado en Valencia, España.</p>"},
    {"http://speedtest.tele2.net/100MB.zip", "Test desde Tele 2 (Suecia)",
     "Utilizar test de velocidad seleccionado\rTest desde Tele 2 (Suecia)", 59.1909464, 14.3445512,
     "<h2><b>Test desde Tele2</b></h2><p><br>\r\nTest desde el servidor de Tele2<br>\r\n"
     "localizado en Estocolmo, Suecia.</p>"},
    {"http://speedtest.hercnet.ba/speedtest/random4000x4000.jpg", "Test desde Grude (Bosnia - Herzegovina)",
     "Utilizar test de velocidad seleccionado\rTest desde Grude (Bosnia - Herzegovina)", 43.37527408169159,
     17.3980810723999,
     "<h2><b>Test desde HercNet</b></h2><p><br>\r\nTest desde el servidor de Hercnet<br>\r\n"
     "localizado en Grude (Bonia - Herzegovina).</p>"},
    {"http://speedtest.euskaltel.es/speedtest/random4000x4000.jpg", "Test desde Euskaltel (Derio - España)",
     "Utilizar test de velocidad seleccionado\rTest desde Euskaltel (Derio - España)", 43.2893213, -2.8952394,
     "<h2><b>Test desde Euskaltel</b></h2><p><br>\r\nTest desde el servidor de Euskaltel<br>\r\n"
     "localizado en Derio - Pais Vasco - España.</p>"},
    {"http://speedtest.utma.com/speedtest/random4000x4000.jpg",
     "Test desde United Communications (Langdon, ND - USA)",
     "Utilizar test de velocidad seleccionado\rTest desde United Communications (Langdon, ND - USA)",
     48.763654, -98.3681728,
     "<h2><b>Test desde United Communications</b></h2><p><br>\r\nTest desde el servidor de United "
     "Communications<br>\r\nlocalizado en Langdon, Dakota del Norte, EEUU.</p>"},
    {"http://speedtest-cas.orange.ma/speedtest/random4000x4000.jpg",
     "Test desde Orange (Casablanca - Marruecos)",
     "Utilizar test de velocidad seleccionado\rTest desde Orange (Casablanca - Marruecos)", 33.5724108,
     -7.6570333,
     "<h2><b>Test desde Orange</b></h2><p><br>\r\nTest desde el servidor de Orange<br>\r\n"
     "localizado en Casablanca, Marruecos.</p>"},
}};

bool confirmaServidor(EstadoTest& estado, int indice) {
  if (indice < 0 || indice >= kNumServidores) return false;
  const Servidor& fila = servidores[static_cast<size_t>(indice)];
  estado.urltest = std::string(fila.url);
  estado.descripciontest = std::string(fila.descripcion);
  estado.servidorconfirmado = indice;
  return true;
}

const std::string_view* rotuloServidor(int indice) {
  if (indice < 0 || indice >= kNumServidores) return nullptr;
  return &servidores[static_cast<size_t>(indice)].rotulo;
}
