-- What the DIRF declaration reads of the host's database: entities, payroll,
-- self-employed payments, supplier invoices with their taxes and payable
-- titles, the layout identifiers, and the view that relates withheld taxes
-- to invoices. Names in lower case (Oracle's unquoted names fold to them).

ALTER TABLE talvo_fis.empresa ADD COLUMN IF NOT EXISTS cgc varchar(20);

-- Entities: every person or company the host knows (F natural person,
-- J legal entity, others such as E for foreign).
CREATE TABLE talvo_ven.entidade (
    id_entidade   numeric(10) PRIMARY KEY,
    tipo_entidade varchar(1) NOT NULL,
    cpf_cnpj      varchar(20),
    nome          varchar(200),
    fone          varchar(30),
    fax           varchar(30),
    e_mail        varchar(100)
);

-- Payroll -------------------------------------------------------------------

CREATE TABLE talvo_rh.funcionario (
    codigo_empresa     numeric(4)  NOT NULL,
    codigo_funcionario numeric(10) NOT NULL,
    nome               varchar(100),
    id_entidade        numeric(10), -- no key: the host has employees without an entity record
    situacao           varchar(1) DEFAULT 'A',
    PRIMARY KEY (codigo_empresa, codigo_funcionario)
);
CREATE INDEX funcionario_entidade ON talvo_rh.funcionario (id_entidade);

-- natureza: P earning (provento), D deduction (desconto), B base.
CREATE TABLE talvo_rh.evento (
    id_evento     numeric(10) PRIMARY KEY,
    codigo_evento numeric(5) NOT NULL,
    descricao     varchar(60),
    natureza      varchar(1)
);

-- Which events a payroll process (1 monthly, 3 13th salary, 7 partners'
-- withdrawals) computes.
CREATE TABLE talvo_rh.evento_processo (
    id_evento         numeric(10) REFERENCES talvo_rh.evento,
    id_processo_folha numeric(2),
    PRIMARY KEY (id_evento, id_processo_folha)
);

CREATE TABLE talvo_rh.parametro_folha (
    codigo_empresa            numeric(4) PRIMARY KEY,
    id_evento_base_fgts       numeric(10),
    id_evento_inss            numeric(10),
    id_evento_irrf            numeric(10),
    id_evento_base_empregador numeric(10),
    id_evento_base_autonomo   numeric(10),
    id_evento_inss_autonomo   numeric(10),
    id_evento_irrf_autonomo   numeric(10)
);

CREATE TABLE talvo_rh.conta_corrente_funcionario (
    id_conta_corrente  bigserial PRIMARY KEY,
    codigo_empresa     numeric(4)  NOT NULL,
    codigo_funcionario numeric(10) NOT NULL,
    ano                numeric(4)  NOT NULL,
    mes                numeric(2)  NOT NULL,
    id_processo_folha  numeric(2)  NOT NULL,
    id_evento          numeric(10) NOT NULL REFERENCES talvo_rh.evento,
    valor              numeric(15,2),
    FOREIGN KEY (codigo_empresa, codigo_funcionario) REFERENCES talvo_rh.funcionario
);
CREATE INDEX conta_corrente_funcionario_ano ON talvo_rh.conta_corrente_funcionario (ano, codigo_empresa);
CREATE INDEX conta_corrente_funcionario_funcionario
    ON talvo_rh.conta_corrente_funcionario (codigo_empresa, codigo_funcionario, ano);

-- Suppliers and self-employed payments --------------------------------------

CREATE TABLE talvo_mat.fornecedor (
    codigo_fornecedor numeric(10) PRIMARY KEY,
    razao_social      varchar(150),
    cgc               varchar(20),
    id_entidade       numeric(10),
    situacao          varchar(1) DEFAULT 'A'
);
CREATE INDEX fornecedor_entidade ON talvo_mat.fornecedor (id_entidade);

CREATE TABLE talvo_rh.pagamento_autonomo (
    id_pagamento_autonomo numeric(10) PRIMARY KEY,
    codigo_empresa        numeric(4)  NOT NULL,
    codigo_fornecedor     numeric(10) NOT NULL REFERENCES talvo_mat.fornecedor,
    data_pagamento        date
);

CREATE TABLE talvo_rh.conta_corrente_autonomo (
    id_conta_corrente_autonomo bigserial PRIMARY KEY,
    id_pagamento_autonomo      numeric(10) NOT NULL REFERENCES talvo_rh.pagamento_autonomo,
    codigo_fornecedor          numeric(10) NOT NULL REFERENCES talvo_mat.fornecedor,
    id_evento                  numeric(10) NOT NULL REFERENCES talvo_rh.evento,
    data                       date NOT NULL,
    valor                      numeric(15,2)
);
CREATE INDEX conta_corrente_autonomo_fornecedor ON talvo_rh.conta_corrente_autonomo (codigo_fornecedor);
-- The DIRF statements put postings, invoices and titles in a calendar year
-- by the year of a date. Without the share of rows each year holds, the
-- planner takes a year's invoices for a few dozen and joins the suppliers'
-- invoices to them row by row.
CREATE STATISTICS talvo_rh.conta_corrente_autonomo_ano ON (extract(year FROM data))
    FROM talvo_rh.conta_corrente_autonomo;

-- Taxes of supplier invoices ------------------------------------------------

-- identif_*_dirf: the DIRF value record the tax's withheld amount and its
-- taxable base go to; gera_titulo_pagar: the tax is paid through payable
-- titles of its own.
CREATE TABLE talvo_fis.tipo_imposto (
    codigo_tipo_imposto          numeric(4) PRIMARY KEY,
    descricao                    varchar(60),
    retencao_fonte               numeric(1) DEFAULT 0,
    incluir_dirf                 numeric(1) DEFAULT 0,
    gera_titulo_pagar            numeric(1) DEFAULT 0,
    identif_imposto_retido_dirf  varchar(5),
    identif_rend_tributavel_dirf varchar(5)
);

-- data_base_dirf: which date puts a withheld tax in a calendar year:
-- L book date, E issue date, P payment of the tax's title.
CREATE TABLE talvo_fis.tipo_retencao_irrf (
    id_tipo_retencao_irrf numeric(10) PRIMARY KEY,
    codigo_retencao       numeric(4),
    descricao             varchar(100),
    data_base_dirf        varchar(1)
);

CREATE TABLE talvo_mat.nota_entrada (
    sequencial_nota_entrada numeric(12) PRIMARY KEY,
    codigo_empresa          numeric(4)  NOT NULL,
    nota_entrada            numeric(10) NOT NULL,
    codigo_fornecedor       numeric(10) NOT NULL REFERENCES talvo_mat.fornecedor,
    data_emissao            date,
    data_entrada            date,
    data_livro              date,
    valor_total             numeric(15,2)
);
CREATE INDEX nota_entrada_fornecedor ON talvo_mat.nota_entrada (codigo_fornecedor);
CREATE STATISTICS talvo_mat.nota_entrada_anos ON (extract(year FROM data_livro)), (extract(year FROM data_emissao))
    FROM talvo_mat.nota_entrada;

CREATE TABLE talvo_mat.tributacao_entrada (
    sequencial_nota_entrada numeric(12) REFERENCES talvo_mat.nota_entrada,
    codigo_tipo_imposto     numeric(4)  REFERENCES talvo_fis.tipo_imposto,
    id_tipo_retencao_irrf   numeric(10) REFERENCES talvo_fis.tipo_retencao_irrf,
    base_calculo            numeric(15,2),
    imposto_creditado       numeric(15,2),
    data_pagamento          date,
    PRIMARY KEY (sequencial_nota_entrada, codigo_tipo_imposto)
);

-- Payable titles ------------------------------------------------------------

CREATE TABLE talvo_fin.titulo_pagar (
    id_titulo_pagar   numeric(12) PRIMARY KEY,
    codigo_empresa    numeric(4) NOT NULL,
    codigo_fornecedor numeric(10),
    data_vencimento   date,
    data_baixa        date,
    valor             numeric(15,2)
);
CREATE STATISTICS talvo_fin.titulo_pagar_ano_baixa ON (extract(year FROM data_baixa)) FROM talvo_fin.titulo_pagar;

CREATE TABLE talvo_fin.custo_titulo_pagar (
    id_titulo_pagar numeric(12) REFERENCES talvo_fin.titulo_pagar,
    codigo_empenho  numeric(10),
    valor           numeric(15,2)
);
CREATE INDEX custo_titulo_pagar_titulo ON talvo_fin.custo_titulo_pagar (id_titulo_pagar);

-- The commitments through which a tax type is paid.
CREATE TABLE talvo_fis.tipo_imposto_titulo (
    codigo_tipo_imposto numeric(4) REFERENCES talvo_fis.tipo_imposto,
    codigo_empenho      numeric(10),
    PRIMARY KEY (codigo_tipo_imposto, codigo_empenho)
);

-- An invoice's instalments and the payable titles they became.
CREATE TABLE talvo_mat.vencimentos_nota (
    sequencial_nota_entrada numeric(12) REFERENCES talvo_mat.nota_entrada,
    parcela                 numeric(3),
    data_vencimento         date,
    valor                   numeric(15,2),
    id_titulo_pagar         numeric(12) REFERENCES talvo_fin.titulo_pagar,
    PRIMARY KEY (sequencial_nota_entrada, parcela)
);

-- Functions -----------------------------------------------------------------

-- Accent removal as the host's database does it for names written to the
-- DIRF file.
CREATE OR REPLACE FUNCTION talvo.tira_acento(p_texto varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
    SELECT translate(p_texto,
        'ÁÀÂÃÄÅáàâãäåÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÕÖóòôõöÚÙÛÜúùûüÇçÑñÝýÿ',
        'AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCcNnYyy')
$$;

-- The layout identifier of the revenue service's program for a reference
-- year and a calendar year (the same year or the one before); NULL for any
-- other pair.
CREATE OR REPLACE FUNCTION talvo_fis.leiaute_dirf(p_ano_referencia numeric, p_ano_calendario numeric)
RETURNS varchar LANGUAGE sql IMMUTABLE AS $$
    SELECT l.leiaute
      FROM (VALUES (2020, 'AT65HD8'), (2021, 'VR4QLM8'), (2022, 'XJFSFHB'), (2023, 'ARNZRXP'),
                   (2024, 'B3VH8RQ'), (2025, 'R6GP3ZA'), (2026, 'F4Q51M4')) AS l(ano_referencia, leiaute)
     WHERE l.ano_referencia = p_ano_referencia
       AND p_ano_calendario IN (p_ano_referencia, p_ano_referencia - 1)
$$;

-- The due dates of an invoice's instalments as one text
-- (talvo_mat.pkg_nota_entrada.vencimentos_nota).
CREATE OR REPLACE FUNCTION talvo_mat.pkg_nota_entrada__vencimentos_nota(p_sequencial_nota_entrada numeric)
RETURNS varchar LANGUAGE sql STABLE AS $$
    SELECT string_agg(to_char(v.data_vencimento, 'DD/MM/YYYY'), ' - ' ORDER BY v.parcela)
      FROM talvo_mat.vencimentos_nota v
     WHERE v.sequencial_nota_entrada = p_sequencial_nota_entrada
$$;

-- The withheld taxes of supplier invoices, one row per invoice and tax.
-- The retention date follows the retention type's date basis: book date (L,
-- and any tax line that has no retention type yet), issue date (E), or the
-- first settlement of a title that pays the tax (P, for taxes paid through
-- titles; the book date otherwise).
CREATE OR REPLACE VIEW talvo_fis.v_relacao_dirf AS
SELECT b.*,
       CASE b.tipo_database_retencao
           WHEN 'E' THEN b.data_emissao
           WHEN 'P' THEN b.data_pagamento_titulo
           ELSE b.data_livro
       END AS database_retencao,
       extract(year FROM CASE b.tipo_database_retencao
           WHEN 'E' THEN b.data_emissao
           WHEN 'P' THEN b.data_pagamento_titulo
           ELSE b.data_livro
       END)::numeric(4) AS ano_base_retencao
  FROM (SELECT ne.codigo_empresa,
               emp.razao_social AS razao_social_empresa,
               ne.nota_entrada,
               ne.sequencial_nota_entrada,
               coalesce(tr.data_base_dirf, 'L')::varchar(1) AS data_base_dirf,
               (CASE
                    WHEN tr.data_base_dirf = 'E' THEN 'E'
                    WHEN tr.data_base_dirf = 'P' AND ti.gera_titulo_pagar = 1 THEN 'P'
                    ELSE 'L'
                END)::varchar(1) AS tipo_database_retencao,
               ne.data_entrada,
               ne.data_livro,
               ne.data_emissao,
               (SELECT min(vn.data_vencimento) FROM talvo_mat.vencimentos_nota vn
                 WHERE vn.sequencial_nota_entrada = ne.sequencial_nota_entrada) AS data_vencimento,
               te.data_pagamento,
               (SELECT min(tp.data_baixa)
                  FROM talvo_mat.vencimentos_nota vn
                  JOIN talvo_fin.titulo_pagar tp ON tp.id_titulo_pagar = vn.id_titulo_pagar
                 WHERE vn.sequencial_nota_entrada = ne.sequencial_nota_entrada) AS data_primeiro_pg_nota,
               (SELECT min(tp.data_baixa)
                  FROM talvo_mat.vencimentos_nota vn
                  JOIN talvo_fin.titulo_pagar tp ON tp.id_titulo_pagar = vn.id_titulo_pagar
                                                AND tp.codigo_empresa = ne.codigo_empresa
                  JOIN talvo_fin.custo_titulo_pagar ct ON ct.id_titulo_pagar = tp.id_titulo_pagar
                  JOIN talvo_fis.tipo_imposto_titulo tt ON tt.codigo_empenho = ct.codigo_empenho
                                                       AND tt.codigo_tipo_imposto = te.codigo_tipo_imposto
                 WHERE vn.sequencial_nota_entrada = ne.sequencial_nota_entrada) AS data_pagamento_titulo,
               ne.codigo_fornecedor,
               f.cgc,
               f.razao_social,
               f.id_entidade,
               tr.codigo_retencao,
               te.id_tipo_retencao_irrf,
               ti.descricao AS descricao_imposto,
               te.codigo_tipo_imposto,
               ti.gera_titulo_pagar,
               ti.identif_imposto_retido_dirf,
               ti.identif_rend_tributavel_dirf,
               te.base_calculo,
               te.imposto_creditado
          FROM talvo_mat.nota_entrada ne
          JOIN talvo_mat.tributacao_entrada te ON te.sequencial_nota_entrada = ne.sequencial_nota_entrada
          JOIN talvo_fis.tipo_imposto ti ON ti.codigo_tipo_imposto = te.codigo_tipo_imposto
                                        AND ti.retencao_fonte = 1
          JOIN talvo_mat.fornecedor f ON f.codigo_fornecedor = ne.codigo_fornecedor
          LEFT JOIN talvo_fis.empresa emp ON emp.codigo_empresa = ne.codigo_empresa
          LEFT JOIN talvo_fis.tipo_retencao_irrf tr ON tr.id_tipo_retencao_irrf = te.id_tipo_retencao_irrf
       ) b;
