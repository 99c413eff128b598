// Anchor of the engine-layer library; every class family has a source of its own.
