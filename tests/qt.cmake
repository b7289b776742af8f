# The window on Qt: the tests' main (the offscreen platform, SDL2's dummy driver), the window's
# fixture and its error boxes, and the tests of the real window.
add_library(tambrix_test_support STATIC
  support/ErrorBoxes.cpp support/ErrorBoxes.h
  support/TestMain.cpp
  support/WindowFixture.cpp support/WindowFixture.h)
target_link_libraries(tambrix_test_support
  PUBLIC tambrix_test_fixtures tambrix_ui Qt6::Test GTest::gtest GTest::gmock
  PRIVATE tambrix_warnings)

foreach(test_name
    controls_test keys_test layout_test lifecycle_test sdl_output_test selection_test)
  tambrix_test(${test_name} tambrix_test_support)
endforeach()
