#pragma once
// Which stored cookies go with a request. libcurl's cookie engine parses the Set-Cookie
// headers of an answer, but it would put its own Cookie line before our headers; so we
// read its store and build the line ourselves, in the order browsers use.

#include <cstdint>
#include <string>
#include <vector>

struct DestinoCookie {
  std::string host;  // lower case, without brackets or port
  std::string path;  // starts with "/"
  bool https = false;
};

// `store` holds libcurl's cookie lines (Netscape format: domain, include-subdomains flag,
// path, secure, expiry in epoch seconds (0: session), name, value, tab-separated). Returns
// "name=value; name=value" for the cookies that match the request, longest path first, or
// an empty string.
std::string lineaCookie(const std::vector<std::string>& store, const DestinoCookie& destino,
                        int64_t ahoraEpoch);
