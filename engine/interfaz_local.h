#pragma once
// Which of this computer's interfaces carries the traffic to a server: the kernel's route
// to the server's address gives the local address a connection to it uses (a UDP socket
// connected there sends nothing), and the interface that holds that address is the one.

#include <string>

// The local address the route to `direccion` (numeric IPv4 or IPv6) and `puerto` uses;
// empty when there is no route or the address is not numeric.
std::string direccionLocalHacia(const std::string& direccion, int puerto);

// The name of the interface that holds the numeric address `local`: the one with exactly
// that address, else the one whose network contains it (loopback answers 127.0.0.0/8);
// empty when none.
std::string interfazDeDireccion(const std::string& local);
