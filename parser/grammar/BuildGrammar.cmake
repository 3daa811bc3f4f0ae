# Joins the grammar files into one command grammar and runs Bison on it.
#
#   cmake -DGRAMMAR_DIR=<dir> -DEXTRA_FAMILIES=<files;...> -DOUTPUT_DIR=<dir>
#         -DBISON=<bison> -P BuildGrammar.cmake
#
# Layout of the joined grammar:
#   prologue.y, tokens.y, the declaration parts of the family files
#   %%
#   top.y (with the command forms of every present family inserted),
#   objects.y, values.y, the rule parts of the family files in FAMILY_ORDER
#   %%
#   epilogue.y
#
# A family file's header lines (comments starting with //!) say what it
# defines and needs and how many conflicts it brings:
#   //! entries: EnclShow EnclTimeStampSet EnclFWDwnld
#   //! needs: ctrl_set_misc
#   //! conflicts: 2 shift/reduce, 0 reduce/reduce
# A file that is missing, empty (no rules), or needs a file that is not
# present is left out, and the grammar builds without it.

cmake_minimum_required(VERSION 3.20)

# Rule order decides how conflicts resolve, so this order is part of the
# language: a new family goes next to the families it belongs with, never
# simply at the end.
set(FAMILY_ORDER
  ctrl_images enclosure drive_show drive_state energy_pack ctrl_flash
  ctrl_maintenance vd_show_set vd_operations system_ctrl ctrl_set_misc
  ctrl_properties ctrl_sub_options phy_lane vd_create vd_delete_expand
  foreign_factory ctrl_show event_log security_key help help_topics
  ctrl_show_words config_pages jbod snapdump_dpm diag_buffer)

# The command forms in the order of their alternatives of MWclSubOption.
set(COMMAND_FORMS
  showHelp AddVD DelVD ShowDG ShowFreeSpc StSetVpd StSetSbr ForeignCfg
  VDExpansion CtrlStart SasAddSet CtrlStop CtrlResume StartDiag PciLinkSpeed
  CtrlSuspend CtrlSet ItCtrlSet CtrlShow CtrlShowAll CtrlSecurity
  DequeueLgShow TrmLgShow EvtShow EvtDelete SetSchd CtrlBBUSet
  CtrlConnectorMode DgMirror ScDriveAuth CtrlBBUMfg CtrlBBUShow CtrlMCBBUShow
  EnclShow EnclTimeStampSet PdShow PdClear AddHSP DeleteHSP DriveOperation
  SystemShow VdShow SetDrvState ReplaceMissingDrv SpinDrv VdSet DgSet
  VdOpStart VdOpStop VdOpSuspend VdOpResume FlashCtrlFw FlashCompleteCtrlFw
  setFactorySettings getFactorySettings compareFactorySettings
  compareITversion compareRawFactorySettings CtrlPhy CtrlLane EnclFWDwnld
  ShutDown RetentionTest drvFWDwnld drvInstSecureErase PreservedCache
  FlushCache FlashErase CtrlErase Restart Transform CtrlFac FactoryConfigPage
  FactoryHwDevicePage SetGetVPD GetSBR GetImage SasCtrlOpt oobCtrlOpt
  SashiCtrlOpt PersistentPageUpdate SubOEMId FwRegion colInfo SetMFG ShowMFG
  SetPNPID BBMT PrflShow PrflSet NvramDelete CtrlMemScrubOper MwAliLgShow
  SetGetConfig PersonalityEPDOpts CfgDelete AddJBOD JbodOpStart JbodOpStop
  JbodSet JbodShow DelJBOD CtrlDump SystemGet SetClkMode StartDiagWithOption
  DpmStartStop DpmShowDelete NVMeErrorReporting spdmSecurityCmd
  DASmartPollInt GetOtc DiagBuffer)

# Conflicts of the core files (top, objects, values).
set(CORE_SHIFT_REDUCE 1)
set(CORE_REDUCE_REDUCE 0)

foreach(var GRAMMAR_DIR OUTPUT_DIR BISON)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildGrammar.cmake: ${var} is not set")
  endif()
endforeach()

function(read_header file out_entries out_needs out_sr out_rr)
  file(STRINGS ${file} lines REGEX "^//!")
  set(entries "")
  set(needs "")
  set(sr 0)
  set(rr 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^//![ \t]*entries:(.*)$")
      string(REGEX REPLACE "[ \t]+" ";" words "${CMAKE_MATCH_1}")
      list(APPEND entries ${words})
    elseif(line MATCHES "^//![ \t]*needs:(.*)$")
      string(REGEX REPLACE "[ \t]+" ";" words "${CMAKE_MATCH_1}")
      list(APPEND needs ${words})
    elseif(line MATCHES "^//![ \t]*conflicts:[ \t]*([0-9]+)[ \t]*shift/reduce[ \t]*,[ \t]*([0-9]+)[ \t]*reduce/reduce")
      set(sr ${CMAKE_MATCH_1})
      set(rr ${CMAKE_MATCH_2})
    elseif(line MATCHES "^//![ \t]*conflicts:")
      message(FATAL_ERROR "${file}: write the conflicts line as '//! conflicts: N shift/reduce, M reduce/reduce'")
    endif()
  endforeach()
  list(REMOVE_ITEM entries "")
  list(REMOVE_ITEM needs "")
  set(${out_entries} "${entries}" PARENT_SCOPE)
  set(${out_needs} "${needs}" PARENT_SCOPE)
  set(${out_sr} ${sr} PARENT_SCOPE)
  set(${out_rr} ${rr} PARENT_SCOPE)
endfunction()

# A file's declaration part is what stands before a line "%%"; without such
# a line the whole file is rules.
function(split_family file out_decls out_rules)
  file(READ ${file} text)
  string(FIND "${text}" "\n%%\n" at)
  if(at EQUAL -1)
    set(${out_decls} "" PARENT_SCOPE)
    set(${out_rules} "${text}" PARENT_SCOPE)
  else()
    string(SUBSTRING "${text}" 0 ${at} decls)
    math(EXPR rules_at "${at} + 4")
    string(SUBSTRING "${text}" ${rules_at} -1 rules)
    set(${out_decls} "${decls}" PARENT_SCOPE)
    set(${out_rules} "${rules}" PARENT_SCOPE)
  endif()
endfunction()

function(has_rules text out)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" stripped "${text}")
  string(REGEX REPLACE "//[^\n]*" "" stripped "${stripped}")
  string(STRIP "${stripped}" stripped)
  if(stripped STREQUAL "")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Families present, in order; the extra (test) families come last.
# CORE_ONLY builds the core with the extra families alone (tests of the
# engine that must not change when families land).
set(candidates "")
if(NOT CORE_ONLY)
  foreach(name IN LISTS FAMILY_ORDER)
    list(APPEND candidates "${GRAMMAR_DIR}/${name}.y")
  endforeach()
endif()
if(DEFINED EXTRA_FAMILIES)
  list(APPEND candidates ${EXTRA_FAMILIES})
endif()

set(present "")
foreach(file IN LISTS candidates)
  if(EXISTS ${file})
    split_family(${file} decls rules)
    has_rules("${rules}" nonempty)
    if(nonempty)
      list(APPEND present ${file})
    endif()
  endif()
endforeach()

# Leave out families whose needs are not present, until nothing changes.
set(changed TRUE)
while(changed)
  set(changed FALSE)
  set(names "")
  foreach(file IN LISTS present)
    get_filename_component(n ${file} NAME_WE)
    list(APPEND names ${n})
  endforeach()
  foreach(file IN LISTS present)
    read_header(${file} entries needs sr rr)
    foreach(need IN LISTS needs)
      if(NOT need IN_LIST names)
        message(STATUS "command grammar: ${file} left out until ${need}.y is present")
        list(REMOVE_ITEM present ${file})
        set(changed TRUE)
        break()
      endif()
    endforeach()
    if(changed)
      break()
    endif()
  endforeach()
endwhile()

set(all_entries "")
set(decl_text "")
set(rule_text "")
math(EXPR expected_sr "${CORE_SHIFT_REDUCE}")
math(EXPR expected_rr "${CORE_REDUCE_REDUCE}")
foreach(file IN LISTS present)
  read_header(${file} entries needs sr rr)
  set(is_extra FALSE)
  if(DEFINED EXTRA_FAMILIES AND file IN_LIST EXTRA_FAMILIES)
    set(is_extra TRUE)
  endif()
  foreach(e IN LISTS entries)
    if(is_extra AND NOT e IN_LIST COMMAND_FORMS)
      list(APPEND COMMAND_FORMS ${e})
    endif()
    if(NOT e IN_LIST COMMAND_FORMS)
      message(FATAL_ERROR "${file}: '${e}' is not one of the command forms of MWclSubOption")
    endif()
    if(e IN_LIST all_entries)
      message(FATAL_ERROR "${file}: command form '${e}' is already defined by another file")
    endif()
    list(APPEND all_entries ${e})
  endforeach()
  math(EXPR expected_sr "${expected_sr} + ${sr}")
  math(EXPR expected_rr "${expected_rr} + ${rr}")
  split_family(${file} decls rules)
  string(APPEND decl_text "/* ---- ${file} ---- */\n${decls}\n")
  string(APPEND rule_text "/* ---- ${file} ---- */\n${rules}\n")
endforeach()

set(forms "")
foreach(e IN LISTS COMMAND_FORMS)
  if(e IN_LIST all_entries)
    string(APPEND forms "    | ${e}\n")
  endif()
endforeach()

file(READ ${GRAMMAR_DIR}/prologue.y prologue)
file(READ ${GRAMMAR_DIR}/tokens.y tokens)
file(READ ${GRAMMAR_DIR}/top.y top)
file(READ ${GRAMMAR_DIR}/objects.y objects)
file(READ ${GRAMMAR_DIR}/values.y values)
file(READ ${GRAMMAR_DIR}/epilogue.y epilogue)
string(REPLACE "/*@COMMAND_FORMS@*/" "${forms}" top "${top}")

set(joined "${prologue}\n${tokens}\n${decl_text}\n%%\n${top}\n${objects}\n${values}\n${rule_text}\n%%\n${epilogue}")
file(MAKE_DIRECTORY ${OUTPUT_DIR})
set(joined_file ${OUTPUT_DIR}/CommandGrammar.y)
file(WRITE ${joined_file}.new "${joined}")
file(COPY_FILE ${joined_file}.new ${joined_file} ONLY_IF_DIFFERENT)
file(REMOVE ${joined_file}.new)

# Relative names, run in the output directory: the generated parser's line
# markers and header guard then name no path of this clone, so it compiles
# to the same object everywhere and a compiler cache shares it.
execute_process(
  COMMAND ${BISON} -Wall -Wno-other --report=state --report-file=CommandGrammar.output
          --header=CommandGrammar.h -o CommandGrammar.cpp CommandGrammar.y
  WORKING_DIRECTORY ${OUTPUT_DIR}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bison failed on ${joined_file}:\n${err}")
endif()

set(found_sr 0)
set(found_rr 0)
if(err MATCHES "([0-9]+) shift/reduce conflicts? \\[")
  set(found_sr ${CMAKE_MATCH_1})
endif()
if(err MATCHES "([0-9]+) reduce/reduce conflicts? \\[")
  set(found_rr ${CMAKE_MATCH_1})
endif()
if(NOT found_sr EQUAL expected_sr OR NOT found_rr EQUAL expected_rr)
  file(REMOVE ${OUTPUT_DIR}/CommandGrammar.cpp)
  message(FATAL_ERROR
    "command grammar: ${found_sr} shift/reduce and ${found_rr} reduce/reduce conflicts, "
    "but the grammar files declare ${expected_sr} and ${expected_rr}. A new conflict changes "
    "the language: remove it or declare and explain it (see parser/grammar/README.md). "
    "States are in ${OUTPUT_DIR}/CommandGrammar.output.\n${err}")
endif()
string(REGEX REPLACE "[^\n]*conflicts? \\[-Wconflicts-(sr|rr)\\]\n" "" rest "${err}")
string(REGEX REPLACE "[^\n]*note: rerun with option '-Wcounterexamples'[^\n]*\n" "" rest "${rest}")
string(STRIP "${rest}" rest)
if(NOT rest STREQUAL "")
  message(FATAL_ERROR "bison warnings in ${joined_file}:\n${err}")
endif()
