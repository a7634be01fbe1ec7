#pragma once
// What the end-to-end world's small test servers share: one listening socket whose
// connections each get a thread of their own, reading a request head, and sending all of
// a buffer. Plain blocking sockets; the servers run until killed.

#include <cstddef>
#include <functional>
#include <string>

// Sends all `n` bytes; false when the peer has gone.
bool enviarTodo(int fd, const char* datos, size_t n);

// Reads one request head (up to the empty line), keeping what follows it in `resto`;
// returns its first line, or "" when the peer closed first.
std::string leerCabecera(int fd, std::string& resto);

// The head of a 200 answer with a body of `tam` bytes.
std::string cabeceraRespuesta(long long tam);

// Listens on `direccion`:`puerto` and hands each connection to `atender` on a thread of its
// own (which closes it). Returns 1, with a message naming `nombre`, only when it cannot
// listen.
int sirve(const char* nombre, const char* direccion, const char* puerto, std::function<void(int)> atender);
