// Placeholder until the beat output lands.
