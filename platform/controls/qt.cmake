# Qt 6 Widgets.
target_sources(${target} PRIVATE
  qt/Application.cpp
  qt/ApplicationInstance.cpp
  qt/Control.cpp qt/Control.h
  qt/CrossThreadWake.cpp
  qt/FontWarmUp.cpp
  qt/Locale.cpp
  qt/ProgramIcon.cpp qt/ProgramIcon.h
  qt/QtText.h
  qt/RepeatingTimer.cpp
  qt/SaveOnDisplayLoss.cpp
  qt/SessionEndRequest.cpp
  qt/SpinnerAccessible.cpp qt/SpinnerAccessible.h
  qt/TButton.cpp qt/TButton.h
  qt/TEdit.cpp qt/TEdit.h
  qt/TForm.cpp qt/TForm.h
  qt/TLabel.cpp qt/TLabel.h
  qt/TListBox.cpp qt/TListBox.h
  qt/TUpDown.cpp qt/TUpDown.h
  qt/TerminationSignals.cpp
  qt/UserActivity.cpp
  qt/WindowEventPump.cpp)
target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets PRIVATE Fontconfig::Fontconfig)
target_compile_definitions(${target} PUBLIC TAMBRIX_WINDOW_LIBRARY=qt)
