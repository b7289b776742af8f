# A windowed program (no console) that keeps main() as its entry, with the program's icon among
# its resources.
target_link_options(${target} PRIVATE -Wl,--subsystem,windows)
# SDL's header would otherwise rename main() for an entry of its own, which is not linked.
target_compile_definitions(${target} PRIVATE SDL_MAIN_HANDLED)
target_link_libraries(${target} PRIVATE tambrix_program_icon)
