#include "uso_cpu.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "lector_kernel.h"

namespace {

// user nice system idle iowait irq softirq steal (guest time is already in user).
constexpr int kCamposCpu = 8;

bool leeNucleo(const std::string& linea, TiemposCpu::Nucleo& n) {
  std::istringstream in(linea);
  std::string nombre;
  in >> nombre;
  int64_t campos[kCamposCpu] = {};
  int leidos = 0;
  while (leidos < kCamposCpu && in >> campos[leidos]) ++leidos;
  if (leidos < 4) return false;
  for (int i = 0; i < leidos; ++i) n.total += campos[i];
  n.ocupado = n.total - campos[3] - (leidos > 4 ? campos[4] : 0);
  return true;
}

// utime + stime of a /proc/PID/task/TID/stat line; the name in parentheses may hold spaces
// and parentheses, so fields count from the last ')'.
bool leeHilo(const std::string& linea, int64_t& ticks) {
  const size_t cierre = linea.rfind(')');
  if (cierre == std::string::npos) return false;
  std::istringstream in(linea.substr(cierre + 1));
  std::string campo;
  // Field 3 (state) is the first after the name; utime and stime are fields 14 and 15.
  for (int i = 3; i < 14; ++i)
    if (!(in >> campo)) return false;
  int64_t utime = 0, stime = 0;
  if (!(in >> utime >> stime)) return false;
  ticks = utime + stime;
  return true;
}

}  // namespace

TiemposCpu leeTiemposCpu(const LectorKernel& proc) {
  TiemposCpu t;
  if (const auto stat = proc.texto("stat")) {
    std::istringstream lineas(*stat);
    std::string linea;
    while (std::getline(lineas, linea)) {
      // "cpu " is the sum of all; "cpuN" one core.
      if (linea.size() < 4 || linea.compare(0, 3, "cpu") != 0 || linea[3] == ' ') continue;
      TiemposCpu::Nucleo n;
      if (leeNucleo(linea, n)) t.nucleos.push_back(n);
    }
  }
  for (const std::string& tid : proc.entradas("self/task")) {
    char* fin = nullptr;
    const long id = std::strtol(tid.c_str(), &fin, 10);
    if (fin == tid.c_str() || *fin) continue;
    const auto linea = proc.texto("self/task/" + tid + "/stat");
    int64_t ticks = 0;
    if (linea && leeHilo(*linea, ticks)) t.hilos[static_cast<int>(id)] = ticks;
  }
  return t;
}

UsoCpu usoEntre(const TiemposCpu& antes, const TiemposCpu& despues) {
  UsoCpu u;
  // A core brought on or off line in between: its counts are not comparable.
  if (antes.nucleos.empty() || antes.nucleos.size() != despues.nucleos.size()) return u;
  int64_t totalTodos = 0;
  for (size_t i = 0; i < antes.nucleos.size(); ++i) {
    const int64_t total = despues.nucleos[i].total - antes.nucleos[i].total;
    const int64_t ocupado = despues.nucleos[i].ocupado - antes.nucleos[i].ocupado;
    if (total <= 0 || ocupado < 0) continue;
    totalTodos += total;
    u.nucleoMax = std::max(
        u.nucleoMax, std::min(100.0, 100.0 * static_cast<double>(ocupado) / static_cast<double>(total)));
  }
  if (totalTodos <= 0) return u;
  const double porNucleo = static_cast<double>(totalTodos) / static_cast<double>(antes.nucleos.size());
  for (const auto& [id, ticks] : despues.hilos) {
    const auto previo = antes.hilos.find(id);
    if (previo == antes.hilos.end() || ticks < previo->second) continue;
    u.hiloMax =
        std::max(u.hiloMax, std::min(100.0, 100.0 * static_cast<double>(ticks - previo->second) / porNucleo));
  }
  return u;
}
