#include "sirve_fichero.h"

ServidorGuion::Guion sirveFichero(Fichero f) {
  return [f = std::move(f)](Conexion& c) {
    const std::string cierre = f.cierra ? "Connection: close\r\n" : "";
    for (;;) {
      const std::string p = c.leePeticion();
      if (p.empty()) return;
      if (f.antesDeResponder && !f.antesDeResponder(c, p)) return;
      const bool get = p.rfind("GET", 0) == 0;
      const int64_t tam = get && f.cuerpo >= 0 ? f.cuerpo : f.tam;
      if (!c.envia(respuesta(200, "Content-Length: " + std::to_string(tam) + "\r\n" + f.cabeceras + cierre)))
        return;
      for (int i = 0; get && i < f.trozos; ++i) {
        if (f.antesDelTrozo && !f.antesDelTrozo(c, i)) return;
        if (f.pausaMs > 0) c.espera(f.pausaMs);
        if (f.aparte && !c.esperaLectura()) return;
        if (!c.enviaCuerpo(tam / f.trozos + (i == f.trozos - 1 ? tam % f.trozos : 0))) return;
      }
      if (f.cierra) return;
    }
  };
}
