#pragma once
// The scripted server's commonest script: a file of a given size, announced to every HEAD
// and GET of a connection and sent whole to every GET, as the speed test's servers serve
// theirs. A test shapes the body's writes (pieces, pauses, a receive of its own each) and
// hooks in where it must hold, stall or act at a known phase of the transfer.

#include <cstdint>
#include <functional>
#include <string>

#include "servidor_guion.h"

struct Fichero {
  int64_t tam = 0;          // bytes announced to a HEAD, and a GET's length and body
  int trozos = 1;           // the GET's body comes in this many writes, the last with the remainder
  int pausaMs = 0;          // before each write of the body
  bool aparte = false;      // each write once the client has read all before it: a receive of its own
  bool cierra = false;      // "Connection: close", and the server closes after its first answer
  std::string cabeceras{};  // more header lines for every answer
  int64_t cuerpo = -1;      // a GET's length and body when they differ from what a HEAD is told
  // With each request's head, before its answer: may hold it; false ends the connection
  // unanswered (or answered by the hook itself).
  std::function<bool(Conexion&, const std::string& peticion)> antesDeResponder{};
  // Before write i of a GET's body: may hold it, or send something else; false ends the
  // connection there.
  std::function<bool(Conexion&, int i)> antesDelTrozo{};
};

ServidorGuion::Guion sirveFichero(Fichero f);
