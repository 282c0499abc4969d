"""The parts of bench/run; see bench/README.md."""
