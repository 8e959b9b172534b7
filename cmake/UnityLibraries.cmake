# The libraries, plug-ins and programs are compiled eight sources to a translation unit (the test binaries sixteen):
# most of a source's compile time is the headers it reads, which a unit reads once (a cold build of the libraries
# takes a little under half the processor time). Sources whose file-local names (anonymous namespaces, statics)
# clash with another source's are compiled alone: the resource tables, which all name their tables alike, and the
# sources listed here, with those whose classes hold members of file-local types (in a unit they would be taken
# for header classes). The plug-in state object is compiled alone too: the layer check knows it by its object. So
# are the JSON text's sources (host/doc/JsonText*.cpp), which configure RapidJSON by macros and take the names of
# their private headers as their own.
set(VELDSPINNER_UNITY_ALONE
  main/plugin/LumenfieldState.cpp
  main/plugin/InformationRequests.cpp
  main/document/PreflightInfo.cpp
  host/doc/JsonText.cpp
  host/doc/JsonText_FastReader.cpp
  host/doc/JsonText_LibraryReader.cpp
  host/doc/JsonText_Tree.cpp
  host/doc/JsonText_Writer.cpp
  host/testing/BusDouble.cpp
  main/jobs/RunResults.cpp
  main/dialogs/NumberingFields.cpp
  main/dialogs/QuickSetupDialog.cpp
  main/merge/FrameMergeVisitor.cpp
  main/merge/FrameMergeFileRoad.cpp
  main/datasource/DataSourceChoice.cpp
  main/datasource/OdbcCompanion.cpp
  main/reports/ReportSettings.cpp
  main/merge/VariableItemChecks.cpp
  main/document/TextEditPrimitives.cpp
  main/dialogs/PDFPlacePrefsDialog.cpp
  main/dialogs/ExportPrefsDialog.cpp
  main/dialogs/PDFPageDialog.cpp
  main/dialogs/OutputPrefsDialog.cpp
  linearcodes/MSIPlesseyEncoder.cpp
  http/NettickModule.cpp
  platform/pdfkit/PdfTextCanvas.cpp
  matrixcodes/TNDRSuites.cpp
  linearcodes/I2of5Encoder.cpp
  linearcodes/EANUPCEncoder.cpp
  linearcodes/Code39Encoder.cpp
  linearcodes/Code128Encoder.cpp
  host/ui/Palettes.cpp
  host/ui/Menus.cpp
  host/ui/Dialogs.cpp
  host/doc/DocumentFile.cpp
)

function(veldspinner_unity_alone)
  file(GLOB_RECURSE resource_sources RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/resources/*.cpp)
  foreach(source ${resource_sources} ${VELDSPINNER_UNITY_ALONE})
    # A source's properties belong to the folder whose CMakeLists.txt made its target: one of the folders on its
    # path that has a CMakeLists.txt.
    get_filename_component(folder ${source} DIRECTORY)
    while(folder)
      if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${source} DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
      get_filename_component(folder ${folder} DIRECTORY)
    endwhile()
  endforeach()
endfunction()
