# What only Linux gives: the random bits of the temporary files' names (getrandom).
target_sources(${target} PRIVATE linux/RandomBits.cpp)
