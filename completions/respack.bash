# shellcheck shell=bash
# bash completion for respack: switches before the first path, then three folders
# (resource-path, dir-path, output-path).

_respack()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local i paths=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -* && $paths -eq 0 ]] || ((paths++))
    done
    if [[ $paths -eq 0 && $cur == -* ]]; then
        # -g takes the game's ID right after it (-gKQ4), so it is offered without a space.
        compopt -o nospace 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -W '-v3 -c -b -g -q -h --help --version' -- "$cur")
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} != -g ]] && COMPREPLY=("${COMPREPLY[0]} ")
        return
    fi
    if [[ $paths -lt 3 ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    fi
}
complete -F _respack respack
