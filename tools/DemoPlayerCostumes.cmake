# The player costumes' resource rows in the demo asset tree: one empty file
# per named row of every costume's table (where the resource manager looks
# for its class), so a stage that makes any costume finds every file. The
# program has no character content of its own yet; an empty file fails to
# load softly and the player plays without that resource.
set(demo_costume_files
  nativePC/pawn/em/em86/model/em8600.mod
  nativePC/pawn/em/em86/model/em8600.mtg
  nativePC/pawn/em/em88/face/face.lmt
  nativePC/pawn/em/em88/model/em8800.mod
  nativePC/pawn/em/em88/model/em8800.mtg
  nativePC/pawn/pl/pl00/face/face.lmt
  nativePC/pawn/pl/pl00/model/pl00.jex
  nativePC/pawn/pl/pl00/model/pl0000.mod
  nativePC/pawn/pl/pl00/model/pl0000.mtg
  nativePC/pawn/pl/pl00/model/pl0500.mod
  nativePC/pawn/pl/pl00/model/pl0900.mod
  nativePC/pawn/pl/pl00/model/pl0a00.mod
  nativePC/pawn/pl/pl00/motion/pl00action.lmt
  nativePC/pawn/pl/pl00/motion/pl00damage.lmt
  nativePC/pawn/pl/pl00/motion/pl00wp06.lmt
  nativePC/pawn/pl/pl00/motion/pl00wpdm.lmt
  nativePC/pawn/pl/pl00/motion/pl03action.lmt
  nativePC/pawn/pl/pl00/soft/pl00.nck
  nativePC/pawn/pl/pl00/soft/pl0000.ahc
  nativePC/pawn/pl/pl00/soft/pl0001.ahc
  nativePC/pawn/pl/pl00/soft/pl0002.ahc
  nativePC/pawn/pl/pl01/face/face.lmt
  nativePC/pawn/pl/pl01/model/Pl01.jex
  nativePC/pawn/pl/pl01/model/pl0100.mod
  nativePC/pawn/pl/pl01/model/pl0100.mtg
  nativePC/pawn/pl/pl01/model/pl0600.mod
  nativePC/pawn/pl/pl01/model/pl0b00.mod
  nativePC/pawn/pl/pl01/model/pl0c00.mod
  nativePC/pawn/pl/pl01/motion/pl01action.lmt
  nativePC/pawn/pl/pl01/motion/pl01damage.lmt
  nativePC/pawn/pl/pl01/motion/pl01wp06.lmt
  nativePC/pawn/pl/pl01/motion/pl01wpdm.lmt
  nativePC/pawn/pl/pl01/motion/pl02action.lmt
  nativePC/pawn/pl/pl01/soft/pl0100.ahc
  nativePC/pawn/pl/pl01/soft/pl0101.ahc
  nativePC/pawn/pl/pl01/soft/pl0102.ahc
  nativePC/pawn/pl/pl02/face/face.lmt
  nativePC/pawn/pl/pl02/model/Pl0200.mod
  nativePC/pawn/pl/pl03/model/pl03.jex
  nativePC/pawn/pl/pl03/model/pl0300.mod
  nativePC/pawn/pl/pl03/model/pl0300.mtg
  nativePC/pawn/pl/pl0d/model/Pl0d.jex
  nativePC/pawn/pl/pl0d/model/pl0d00.mod
  nativePC/pawn/pl/pl0d/model/pl0d00.mtg
  nativePC/pawn/pl/pl10/model/pl00.jex
  nativePC/pawn/pl/pl10/model/pl0000.mod
  nativePC/pawn/pl/pl10/model/pl0000.mtg
  nativePC/pawn/pl/pl11/model/Pl11.jex
  nativePC/pawn/pl/pl11/model/pl1100.mod
  nativePC/pawn/pl/pl11/model/pl1100.mtg
  nativePC/pawn/pl/pl12/model/pl1200.mod
  nativePC/pawn/pl/pl12/model/pl1200.mtg
  nativePC/pawn/pl/pl13/model/Pl01.jex
  nativePC/pawn/pl/pl13/model/pl0100.mod
  nativePC/pawn/pl/pl13/model/pl0100.mtg
  nativePC/pawn/pl/pl14/model/pl14.jex
  nativePC/pawn/pl/pl14/model/pl1400.mod
  nativePC/pawn/pl/pl14/model/pl1400.mtg
  nativePC/pawn/pl/pl15/face/face.lmt
  nativePC/pawn/pl/pl15/model/pl15.mtg
  nativePC/pawn/pl/pl15/model/pl1500.mod
  nativePC/pawn/pl/pl16/model/pl1600.mod
  nativePC/pawn/pl/pl20/model/pl00.jex
  nativePC/pawn/pl/pl20/model/pl0000.mod
  nativePC/pawn/pl/pl20/model/pl0000.mtg
  nativePC/pawn/pl/pl21/model/Pl01.jex
  nativePC/pawn/pl/pl21/model/pl2100.mod
  resource/effect/adh/em/em88.
  resource/effect/adh/pl/pl00.
  resource/effect/adh/pl/pl01.
  resource/effect/cef/em/em88.
  resource/effect/cef/pl/pl00.
  resource/effect/cef/pl/pl01.
  resource/effect/cef/pl/pl15.
  resource/pawn/pl/pl00/model/pl0000.
  resource/pawn/pl/pl00/model/pl0500.
  resource/pawn/pl/pl00/model/pl0900.
  resource/pawn/pl/pl00/model/pl0a00.
  resource/pawn/pl/pl00/soft/pl00.
  resource/pawn/pl/pl01/model/pl0100.
  resource/pawn/pl/pl01/soft/pl01.
  resource/pawn/pl/pl02/model/mara.cdf
  resource/pawn/pl/pl02/model/pl0200.
  resource/pawn/pl/pl02/soft/pl02.
  resource/pawn/pl/pl03/model/pl0300.
  resource/pawn/pl/pl0d/model/pl0d00.
  resource/pawn/pl/pl10/model/pl0000.
  resource/pawn/pl/pl11/model/pl1100.
  resource/pawn/pl/pl12/model/pl1200.
  resource/pawn/pl/pl13/model/pl0100.
  resource/pawn/pl/pl14/model/pl14.
  resource/pawn/pl/pl14/model/pl1400.
  resource/pawn/pl/pl15/model/pl1500.
  resource/pawn/pl/pl15/soft/pl15.
  resource/pawn/pl/pl20/model/pl0000.
  resource/sound/se/em/se_em88.
  resource/sound/se/pl/se_pl00.
  resource/sound/se/pl/se_pl0001.
  resource/sound/se/pl/se_pl0002.
  resource/sound/se/pl/se_pl0003.
  resource/sound/se/pl/se_pl0004.
  resource/sound/se/pl/se_pl0005.
  resource/sound/se/pl/se_pl0006.
  resource/sound/se/pl/se_pl0007.
  resource/sound/se/pl/se_pl01.
  resource/sound/se/pl/se_pl0101.
  resource/sound/se/pl/se_pl0102.
  resource/sound/se/pl/se_pl0103.
  resource/sound/se/pl/se_pl0104.
  resource/sound/se/pl/se_pl0105.
  resource/sound/se/pl/se_pl0106.
  resource/sound/se/pl/se_pl0107.
  resource/sound/se/pl/se_pl02.
  resource/sound/se/pl/se_pl0200.
  resource/sound/se/pl/se_pl03.
  resource/sound/se/pl/se_pl0301.
  nativePC/sound/bgm/emo_vo_00_d.stq
  nativePC/sound/bgm/emo_vo_01_i.stq
  nativePC/sound/bgm/emo_vo_02_m.stq
  nativePC/sound/bgm/emo_vo_03_h.stq
  nativePC/sound/bgm/emo_vo_04_pe.stq
  nativePC/sound/se/em/se_em88.srq
  nativePC/sound/se/pl/se_pl00.srq
  nativePC/sound/se/pl/se_pl01.srq
  nativePC/sound/se/pl/se_pl02.srq
  nativePC/sound/se/pl/se_pl03.srq
)
set(demo_costume_stamp ${demo_root}/costumes.stamp)
set(demo_costume_dirs)
set(demo_costume_paths)
foreach(file IN LISTS demo_costume_files)
  get_filename_component(dir ${demo_root}/${file} DIRECTORY)
  list(APPEND demo_costume_dirs ${dir})
  list(APPEND demo_costume_paths ${demo_root}/${file})
endforeach()
list(REMOVE_DUPLICATES demo_costume_dirs)
add_custom_command(OUTPUT ${demo_costume_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_costume_dirs}
  COMMAND ${CMAKE_COMMAND} -E touch ${demo_costume_paths} ${demo_costume_stamp}
  COMMENT "demo player costume files"
  VERBATIM)
