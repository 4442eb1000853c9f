-- The host's core objects that the library's frame uses: session table,
-- scratch IN-list table, companies and branches, the session's current
-- company, NLS set-up, user messages, company permission, accent removal and
-- the accounting-inconsistency package. Oracle DATE columns are timestamp(0);
-- package routines are functions named package__routine.

SET search_path = oracle, pg_catalog, "$user", public;

-- The database's one-row table.
CREATE TABLE talvo.dual (dummy varchar(1));
INSERT INTO talvo.dual VALUES ('X');

-- ---- Session-private tables -------------------------------------------------

-- On the host's database the session table and the scratch IN-list are
-- private to each session (what one session writes, clears or reads there
-- never reaches another). Here each is a view over a table that keeps
-- every session's rows under the session's key; the view shows, changes and
-- deletes the current session's rows only, and an insert takes its key.

-- The session's key: its server process and the moment it started, so that
-- a later session on a reused process id has another key. An insert takes it
-- and keeps it in a setting, which the views compare with and the column
-- default reads before it calls the function (a function call per row would
-- make the generation's statements ten times slower, and its scratch inserts
-- a fifth slower); a session that never inserted has no setting and no rows.
-- The setting and the rows that need it are undone together.
CREATE FUNCTION talvo.sessao_privada() RETURNS text
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED SET search_path = pg_catalog
AS $$
DECLARE
    chave text := current_setting('talvo.sessao_privada', true);
BEGIN
    IF coalesce(chave, '') = '' THEN
        SELECT a.pid::text || '/' || extract(epoch FROM a.backend_start)::text
          INTO chave
          FROM pg_stat_get_activity(pg_backend_pid()) a;
        PERFORM set_config('talvo.sessao_privada', chave, false);
    END IF;
    RETURN chave;
END
$$;

-- Whether the session of a key is still connected.
CREATE FUNCTION talvo.sessao_ativa(p_chave text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog
AS $$
    SELECT EXISTS (SELECT 1 FROM pg_stat_get_activity(split_part($1, '/', 1)::integer) a
                    WHERE a.pid::text || '/' || extract(epoch FROM a.backend_start)::text = $1)
$$;

-- Rows of sessions that have ended go when another session first writes to
-- the table, as a session's private rows end with it. Once per session and
-- table: a check per insert would cost the generation's inserts dearly.
CREATE FUNCTION talvo.limpa_sessoes_encerradas() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog
AS $$
DECLARE
    chave text := talvo.sessao_privada();
    feito text := 'talvo.limpeza_' || TG_TABLE_NAME;
BEGIN
    IF current_setting(feito, true) IS DISTINCT FROM chave THEN
        EXECUTE format('DELETE FROM %I.%I WHERE sessao <> $1 AND NOT talvo.sessao_ativa(sessao)',
                       TG_TABLE_SCHEMA, TG_TABLE_NAME)
            USING chave;
        PERFORM set_config(feito, chave, false);
    END IF;
    RETURN NULL;
END
$$;

-- Parameters the host hands to the library ("*BDE*" rows) and others.
CREATE TABLE talvo.talvo_session_dados (
    sessao  text NOT NULL DEFAULT coalesce(nullif(current_setting('talvo.sessao_privada', true), ''),
                                          talvo.sessao_privada()),
    name    varchar(100) NOT NULL,
    n_value numeric,
    c_value varchar(4000)
);
CREATE INDEX talvo_session_dados_name ON talvo.talvo_session_dados (sessao, name);
CREATE TRIGGER limpa_sessoes_encerradas AFTER INSERT ON talvo.talvo_session_dados
    FOR EACH STATEMENT EXECUTE FUNCTION talvo.limpa_sessoes_encerradas();
CREATE VIEW talvo.talvo_session AS
    SELECT name, n_value, c_value FROM talvo.talvo_session_dados WHERE sessao = current_setting('talvo.sessao_privada', true);

-- Scratch lists of values under a small integer key.
CREATE TABLE talvo.clausula_in_dados (
    sessao   text NOT NULL DEFAULT coalesce(nullif(current_setting('talvo.sessao_privada', true), ''),
                                          talvo.sessao_privada()),
    chave    numeric(10) NOT NULL,
    numero   numeric,
    data     timestamp(0),
    caracter varchar(4000)
);
CREATE INDEX clausula_in_dados_chave ON talvo.clausula_in_dados (sessao, chave);
CREATE TRIGGER limpa_sessoes_encerradas AFTER INSERT ON talvo.clausula_in_dados
    FOR EACH STATEMENT EXECUTE FUNCTION talvo.limpa_sessoes_encerradas();
CREATE VIEW talvo.clausula_in AS
    SELECT chave, numero, data, caracter FROM talvo.clausula_in_dados WHERE sessao = current_setting('talvo.sessao_privada', true);

CREATE TABLE talvo_fis.empresa (
    codigo_empresa numeric(10) PRIMARY KEY,
    razao_social   varchar(200) NOT NULL,
    tipo_pessoa    varchar(1) NOT NULL DEFAULT 'J' CHECK (tipo_pessoa IN ('J', 'F')),
    logotipo       bytea
);

-- Branches of a head company (a company may list itself).
CREATE TABLE talvo_fis.filial (
    codigo_empresa        numeric(10) NOT NULL REFERENCES talvo_fis.empresa,
    codigo_empresa_filial numeric(10) NOT NULL REFERENCES talvo_fis.empresa,
    ativo                 numeric(1) NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
    PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);
CREATE INDEX filial_filial ON talvo_fis.filial (codigo_empresa_filial);

-- ---- PKG_TALVO: the session's current company -------------------------------

CREATE FUNCTION talvo.pkg_talvo__get_empresa() RETURNS numeric
LANGUAGE sql STABLE
AS $$ SELECT nullif(current_setting('talvo.empresa', true), '')::numeric $$;

CREATE FUNCTION talvo.pkg_talvo__set_empresa(p_codigo_empresa numeric) RETURNS void
LANGUAGE sql VOLATILE
AS $$ SELECT set_config('talvo.empresa', coalesce($1::text, ''), false); $$;

-- The session's language and format parameters: dates read as day, month,
-- year; the Oracle functions found before PostgreSQL's.
CREATE FUNCTION talvo.set_nls_parameters() RETURNS void
LANGUAGE plpgsql VOLATILE
AS $$
BEGIN
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
    PERFORM set_config('search_path', 'oracle, pg_catalog, "$user", public', false);
END
$$;

-- ---- PKG_ERRO: the user's message for an error text ---------------------------

-- Known errors get a message of their own, recognised where the server puts
-- them: an Oracle error number at the start of the text, or the state in the
-- line the driver ends the text with ("(23505) QPSQL: ..."). Any other text
-- loses what the driver adds where it adds it (the severity and Oracle error
-- numbers at the start, the state line at the end) and shows its first line
-- with text; the user's own words are never searched.
CREATE FUNCTION talvo.pkg_erro__mensagem_erro(p_erro text) RETURNS text
LANGUAGE plpgsql STABLE SET standard_conforming_strings = on
AS $$
DECLARE
    texto  text := regexp_replace(coalesce(p_erro, ''), E'\r\n?', E'\n', 'g');
    fim    text := '[[:space:]]*([(]([0-9A-Z]{5})[)])?[[:space:]]*QPSQL:[^' || E'\n' || ']*[[:space:]]*$';
    estado text := substring(texto from fim);
    linha  text;
    codigo text;
BEGIN
    estado := substring(estado from '[(]([0-9A-Z]{5})[)]');
    texto := regexp_replace(texto, fim, '');
    linha := split_part(texto, E'\n', 1);
    linha := regexp_replace(linha, '^[[:space:]]*(ERROR|ERRO|FATAL):[[:space:]]*', '');
    codigo := substring(linha from '^ORA-[0-9]{5}');
    IF codigo = 'ORA-00001' OR estado = '23505' THEN
        RETURN 'Registro já cadastrado!';
    ELSIF codigo = 'ORA-02292' OR (estado = '23503' AND linha ~ '^update or delete on table ') THEN
        RETURN 'Registro possui dependentes e não pode ser excluído!';
    ELSIF codigo = 'ORA-02291' OR estado = '23503' THEN
        RETURN 'Registro relacionado não encontrado!';
    ELSIF codigo = 'ORA-01400' OR estado = '23502' THEN
        RETURN 'Campo obrigatório não informado!';
    ELSIF codigo = 'ORA-01017' OR estado = '28P01' THEN
        RETURN 'Usuário ou senha inválidos!';
    END IF;
    linha := btrim(regexp_replace(linha, '^(ORA-[0-9]{5}:[[:space:]]*)+', ''), E' \t');
    IF linha <> '' THEN
        RETURN linha;
    END IF;
    -- No words on the first line: the first line that has some, else the
    -- driver's own line.
    FOREACH linha IN ARRAY string_to_array(texto, E'\n') || string_to_array(coalesce(p_erro, ''), E'\n') LOOP
        linha := regexp_replace(linha, '^[[:space:]]*(ERROR|ERRO|FATAL):', '');
        linha := btrim(linha, E' \t\r');
        IF linha <> '' THEN
            RETURN linha;
        END IF;
    END LOOP;
    RETURN '';
END
$$;

-- ---- Company permission --------------------------------------------------------

-- Companies a database user may use. A user without rows may use every
-- company.
CREATE TABLE talvo.usuario_empresa (
    usuario        varchar(128) NOT NULL,
    codigo_empresa numeric(10) NOT NULL REFERENCES talvo_fis.empresa,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- 1 when the session's user may use the company, else 0.
CREATE FUNCTION talvo.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$
    SELECT CASE
        WHEN NOT EXISTS (SELECT 1 FROM talvo_fis.empresa e WHERE e.codigo_empresa = $1) THEN 0
        WHEN NOT EXISTS (SELECT 1 FROM talvo.usuario_empresa u WHERE upper(u.usuario) = upper(session_user)) THEN 1
        WHEN EXISTS (SELECT 1 FROM talvo.usuario_empresa u
                      WHERE upper(u.usuario) = upper(session_user) AND u.codigo_empresa = $1) THEN 1
        ELSE 0
    END
$$;

-- ---- Accent removal -------------------------------------------------------------

CREATE FUNCTION talvo.tira_acento(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
    SELECT translate($1,
        'ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑÝáàâãäéèêëíìîïóòôõöúùûüçñýÿªº',
        'AAAAAEEEEIIIIOOOOOUUUUCNYaaaaaeeeeiiiiooooouuuucnyyao')
$$;

-- ---- PKG_INCONSISTENCIA_CONTABIL ------------------------------------------------

-- What the accounting run found, as the library's report lists it.
CREATE TABLE talvo_fis.inconsistencia_contabilizacao (
    codigo_empresa numeric(10),
    data           timestamp(0),
    chave          numeric(15),
    especie        varchar(30),
    documento      varchar(60),
    descricao_erro varchar(4000)
);

-- Inconsistencies the host's on-line accounting noted for a user's session
-- while it refused a posting; kept apart because the refused statement's own
-- work is undone.
CREATE TABLE talvo_fis.inconsistencia_contabil_pendente (
    usuario        varchar(128) NOT NULL DEFAULT session_user,
    codigo_empresa numeric(10),
    data           timestamp(0),
    chave          numeric(15),
    especie        varchar(30),
    documento      varchar(60),
    descricao_erro varchar(4000)
);

-- Records the session user's pending inconsistencies for the report.
CREATE FUNCTION talvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE sql VOLATILE
AS $$
    INSERT INTO talvo_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM talvo_fis.inconsistencia_contabil_pendente
     WHERE usuario = session_user;
    DELETE FROM talvo_fis.inconsistencia_contabil_pendente WHERE usuario = session_user;
$$;

-- Forgets what the accounting run of the session user left pending.
CREATE FUNCTION talvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE sql VOLATILE
AS $$
    DELETE FROM talvo_fis.inconsistencia_contabil_pendente WHERE usuario = session_user;
$$;
