" Sources of the sequencer compiler seqc.
autocmd BufNewFile,BufRead *.seq setfiletype seq
