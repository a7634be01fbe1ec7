#pragma once
// A throw-away certificate authority for tests: a CA and server certificates it signs,
// written as PEM files into a temporary folder that is removed with the object.

#include <string>
#include <vector>

class CertificadosPrueba {
 public:
  CertificadosPrueba();
  ~CertificadosPrueba();

  struct Par {
    std::string certificado;  // PEM chain file (leaf, then the CA when signed by it)
    std::string clave;        // PEM private key file
  };

  // The CA certificate, to trust in tests (CAINFO).
  const std::string& ca() const { return caFile_; }

  // A server certificate for the names given ("DNS:host" or "IP:127.0.0.1").
  // dias < 0 gives a certificate that expired that many days ago.
  Par servidor(const std::string& nombre, const std::vector<std::string>& san, int dias = 30,
               bool autofirmado = false);

 private:
  std::string dir_;
  std::string caFile_;
  void* caKey_ = nullptr;   // EVP_PKEY*
  void* caCert_ = nullptr;  // X509*
};
