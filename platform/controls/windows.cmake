# USER32 and COMCTL32 (Windows): the native controls themselves, in their classic look (the
# executable's manifest asks for no common controls' visual styles, so the controls keep the
# layout's flat metrics); on a display that is not at 96 pixels per inch the window lays itself
# out at its DPI (windows/DisplayScale.h).
target_sources(${target} PRIVATE
  windows/AccessibleObject.cpp windows/AccessibleObject.h
  windows/Application.cpp
  windows/ApplicationInstance.cpp
  windows/Control.cpp windows/Control.h
  windows/CrossThreadWake.cpp
  windows/DisplayScale.cpp windows/DisplayScale.h
  windows/FontWarmUp.cpp
  windows/Locale.cpp
  windows/MessageLoop.cpp windows/MessageLoop.h
  windows/RepeatingTimer.cpp
  windows/SaveOnDisplayLoss.cpp
  windows/SessionEndRequest.cpp
  windows/TButton.cpp windows/TButton.h
  windows/TEdit.cpp windows/TEdit.h
  windows/TForm.cpp windows/TForm.h
  windows/TLabel.cpp windows/TLabel.h
  windows/TListBox.cpp windows/TListBox.h
  windows/TUpDown.cpp windows/TUpDown.h
  windows/TerminationSignals.cpp
  windows/UserActivity.cpp
  windows/Win32.h
  windows/WindowEventPump.cpp)
target_link_libraries(${target} PRIVATE user32 gdi32 comctl32 oleacc ole32 oleaut32 uuid)
target_compile_definitions(${target} PUBLIC TAMBRIX_WINDOW_LIBRARY=windows)
