#include "cookies.h"

#include <algorithm>
#include <cctype>

namespace {

struct Cookie {
  std::string domain;
  bool subdomains = false;
  std::string path;
  bool secure = false;
  int64_t expires = 0;
  std::string name;
  std::string value;
};

bool parse(const std::string& line, Cookie& c) {
  std::vector<std::string> f;
  std::string::size_type start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (f.size() < 7) return false;
  c.domain = f[0];
  const std::string httpOnly = "#HttpOnly_";
  if (c.domain.rfind(httpOnly, 0) == 0) c.domain.erase(0, httpOnly.size());
  if (!c.domain.empty() && c.domain[0] == '#') return false;  // a comment line
  if (!c.domain.empty() && c.domain[0] == '.') c.domain.erase(0, 1);
  std::transform(c.domain.begin(), c.domain.end(), c.domain.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  c.subdomains = f[1] == "TRUE";
  c.path = f[2];
  c.secure = f[3] == "TRUE";
  try {
    c.expires = std::stoll(f[4]);
  } catch (...) {
    return false;
  }
  c.name = f[5];
  c.value = f[6];
  return true;
}

bool domainMatches(const Cookie& c, const std::string& host) {
  if (host == c.domain) return true;
  return c.subdomains && host.size() > c.domain.size() &&
         host.compare(host.size() - c.domain.size(), c.domain.size(), c.domain) == 0 &&
         host[host.size() - c.domain.size() - 1] == '.';
}

bool pathMatches(const std::string& cookiePath, const std::string& path) {
  if (cookiePath.empty() || cookiePath == "/") return true;
  if (path.rfind(cookiePath, 0) != 0) return false;
  return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

}  // namespace

std::string lineaCookie(const std::vector<std::string>& store, const DestinoCookie& destino,
                        int64_t ahoraEpoch) {
  std::vector<Cookie> matching;
  for (const auto& line : store) {
    Cookie c;
    if (!parse(line, c)) continue;
    if (!domainMatches(c, destino.host) || !pathMatches(c.path, destino.path)) continue;
    if (c.secure && !destino.https) continue;
    if (c.expires != 0 && c.expires <= ahoraEpoch) continue;
    matching.push_back(std::move(c));
  }
  std::stable_sort(matching.begin(), matching.end(),
                   [](const Cookie& a, const Cookie& b) { return a.path.size() > b.path.size(); });
  std::string out;
  for (const auto& c : matching) {
    if (!out.empty()) out += "; ";
    out += c.name + "=" + c.value;
  }
  return out;
}
