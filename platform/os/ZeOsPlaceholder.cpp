// Replaced by the OS layer.
