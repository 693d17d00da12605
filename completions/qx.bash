# bash completion of qx: options (read from `qx --help`, so always those of
# the installed program), the values of --pos and --color, directories for
# --db, and words of the database (the index words that start with what is
# typed, through qx's own pattern search). Installed as
# share/bash-completion/completions/qx.

_qx_words() {
  # Index words with the typed prefix; collocations with underscores.
  local db=() i
  for ((i = 1; i < ${#COMP_WORDS[@]} - 1; i++)); do
    case ${COMP_WORDS[i]} in
      --db) db=(--db "${COMP_WORDS[i + 1]}") ;;
      --db=*) db=("${COMP_WORDS[i]}") ;;
    esac
  done
  "${COMP_WORDS[0]}" "${db[@]}" -- "$1*" 2>/dev/null |
    sed -e '/^Index words (/d' -e '/^$/d' -e '/: no index word matches$/d' \
        -e 's/ /_/g' | sort -u
}

_qx() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --pos) COMPREPLY=($(compgen -W "noun verb adj adv" -- "$cur")); return ;;
    --db) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --sense | --sense-key) return ;;
  esac
  case $cur in
    --color=*)
      COMPREPLY=($(compgen -P --color= -W "always never auto" -- "${cur#--color=}"))
      return ;;
    -*)
      local opts
      opts=$("${COMP_WORDS[0]}" --help 2>/dev/null |
        grep -o -e '--[a-z][a-z-]*' | sort -u)
      COMPREPLY=($(compgen -W "$opts -r -h" -- "$cur"))
      return ;;
  esac
  [ -n "$cur" ] || return
  COMPREPLY=($(compgen -W "$(_qx_words "$cur")" -- "$cur"))
}
complete -F _qx qx
