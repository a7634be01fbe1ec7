#include "certificados_prueba.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

EVP_PKEY* nuevaClave() {
  EVP_PKEY* k = EVP_EC_gen("P-256");
  if (!k) throw std::runtime_error("key");
  return k;
}

void extension(X509* cert, X509* emisor, int nid, const std::string& valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, emisor, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.c_str());
  if (!ext) throw std::runtime_error("extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509* nuevoCertificado(EVP_PKEY* clave, const std::string& cn, long desde, long hasta, long serie) {
  X509* c = X509_new();
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serie);
  X509_gmtime_adj(X509_getm_notBefore(c), desde);
  X509_gmtime_adj(X509_getm_notAfter(c), hasta);
  X509_set_pubkey(c, clave);
  X509_NAME* n = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1,
                             -1, 0);
  return c;
}

void escribe(const std::string& ruta, X509* cert, X509* ca) {
  FILE* f = std::fopen(ruta.c_str(), "w");
  PEM_write_X509(f, cert);
  if (ca) PEM_write_X509(f, ca);
  std::fclose(f);
}

void escribeClave(const std::string& ruta, EVP_PKEY* k) {
  FILE* f = std::fopen(ruta.c_str(), "w");
  PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
}

}  // namespace

CertificadosPrueba::CertificadosPrueba() {
  char plantilla[] = "/tmp/zarvel-ca-XXXXXX";
  if (!mkdtemp(plantilla)) throw std::runtime_error("mkdtemp");
  dir_ = plantilla;
  EVP_PKEY* k = nuevaClave();
  X509* c = nuevoCertificado(k, "Zarvel Test CA", -3600, 86400L * 365, 1);
  X509_set_issuer_name(c, X509_get_subject_name(c));
  extension(c, c, NID_basic_constraints, "critical,CA:TRUE");
  extension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
  extension(c, c, NID_subject_key_identifier, "hash");
  X509_sign(c, k, EVP_sha256());
  caFile_ = dir_ + "/ca.pem";
  escribe(caFile_, c, nullptr);
  caKey_ = k;
  caCert_ = c;
}

CertificadosPrueba::~CertificadosPrueba() {
  X509_free(static_cast<X509*>(caCert_));
  EVP_PKEY_free(static_cast<EVP_PKEY*>(caKey_));
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

CertificadosPrueba::Par CertificadosPrueba::servidor(const std::string& nombre,
                                                     const std::vector<std::string>& san, int dias,
                                                     bool autofirmado) {
  static long serie = 100;
  EVP_PKEY* k = nuevaClave();
  const long desde = dias < 0 ? 86400L * (dias - 30) : -3600;
  const long hasta = dias < 0 ? 86400L * dias : 86400L * dias;
  X509* c = nuevoCertificado(k, san.empty() ? nombre : san.front().substr(san.front().find(':') + 1), desde,
                             hasta, ++serie);
  X509* ca = static_cast<X509*>(caCert_);
  X509* emisor = autofirmado ? c : ca;
  X509_set_issuer_name(c, X509_get_subject_name(emisor));
  std::string alt;
  for (const auto& s : san) alt += (alt.empty() ? "" : ",") + s;
  if (!alt.empty()) extension(c, emisor, NID_subject_alt_name, alt);
  extension(c, emisor, NID_basic_constraints, "critical,CA:FALSE");
  extension(c, emisor, NID_ext_key_usage, "serverAuth");
  X509_sign(c, autofirmado ? k : static_cast<EVP_PKEY*>(caKey_), EVP_sha256());
  Par par{dir_ + "/" + nombre + ".pem", dir_ + "/" + nombre + ".key"};
  escribe(par.certificado, c, autofirmado ? nullptr : ca);
  escribeClave(par.clave, k);
  X509_free(c);
  EVP_PKEY_free(k);
  return par;
}
