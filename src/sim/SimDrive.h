#pragma once
// Simulated drive (placeholder until its own work lands).
