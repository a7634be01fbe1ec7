#pragma once
// The run's two latencies from the probe's handshakes. Like is compared with like: both are
// medians of the same probe's handshakes to the same address, at rest those that completed
// before the run's first body byte, under load those begun from one second after it (the
// queue a download builds needs that long) up to the run's end. docs/latencia.md says why.

#include <cstdint>
#include <vector>

#include "sonda_latencia.h"

// ms; -1 when no handshake completed before the first byte (`primerByteMs` -1: none yet, so all count).
double latenciaEnReposo(const std::vector<SondaLatencia::Muestra>& muestras, int64_t primerByteMs);
// ms; -1 when no handshake was begun in [primerByteMs + 1 s, finMs] or the first byte is unknown.
double latenciaEnCarga(const std::vector<SondaLatencia::Muestra>& muestras, int64_t primerByteMs, int64_t finMs);
